#pragma once

// A shared library the program needs only for a run (libcurl, libssh, libsecret, OpenSSL's
// libcrypto), opened at the first call of one of its functions rather than when the
// program starts: a program waiting for its next run then maps and touches none of them.
//
// Each forwarding file defines, under the library's own names and with the signatures of
// its own header, the functions the program calls; the first call of each looks the real
// function up once. A library or function that cannot be found is a broken installation:
// the program says which and ends.

namespace vintalo {

class LazyLibrary {
  public:
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}

    // The address of the library's function NAME, opening the library on the first call.
    void* symbol(const char* name) const;

  private:
    const char* soname_;
};

}  // namespace vintalo

// Defines NAME, with PARAMETERS as the library's header declares them, as a call of the real
// function with ARGUMENTS. The real function is looked up at the first call (thread-safe).
// NAME may be a macro of the header: the symbol looked up is the name it expands to.
#define VINTALO_FORWARD(library, result, name, parameters, arguments)                     \
    extern "C" result name parameters {                                                   \
        static const auto real =                                                          \
            reinterpret_cast<decltype(&name)>(library.symbol(VINTALO_SYMBOL_TEXT(name))); \
        return real arguments;                                                            \
    }
#define VINTALO_SYMBOL_TEXT(name) VINTALO_SYMBOL_TEXT_OF(name)
#define VINTALO_SYMBOL_TEXT_OF(name) #name
