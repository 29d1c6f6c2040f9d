#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "net/receive_buffer.h"
#include "telnet/telnet_parser.h"

namespace {

using namespace vintalo;

constexpr std::size_t kMixedBytes = 64u << 20;
constexpr std::size_t kReadSize = 32768;

// Deterministic pseudo-random numbers, so every run measures the same input.
struct Lcg {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    std::uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33);
    }
};

void appendBytes(std::string& out, std::initializer_list<unsigned char> values) {
    for (unsigned char v : values) {
        out.push_back(static_cast<char>(v));
    }
}

// Printable text with line ends, and at about 1% of positions a telnet command:
// negotiation requests, IAC IAC, NOP, GA, TERMINAL-TYPE SEND.
std::string mixedInput(std::size_t size) {
    using namespace telnet;
    Lcg random;
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const std::uint32_t r = random.next();
        if (r % 100 != 0) {
            const auto c = static_cast<char>(' ' + r / 100 % 95);
            out.push_back(r / 100 % 61 == 0 ? '\n' : c);
            continue;
        }
        switch (r / 100 % 6) {
            case 0:
                appendBytes(out, {kIac, kIac});
                break;
            case 1:
                appendBytes(out, {kIac, kDo, static_cast<unsigned char>(r >> 20)});
                break;
            case 2:
                appendBytes(out, {kIac, kWill, static_cast<unsigned char>(r >> 20)});
                break;
            case 3:
                appendBytes(out, {kIac, 241});
                break;
            case 4:
                appendBytes(out, {kIac, 249});
                break;
            default:
                appendBytes(out, {kIac, kSb, kOptionTerminalType, kTerminalTypeSend, kIac, kSe});
                break;
        }
    }
    out.resize(size);
    return out;
}

// The parser as the reader thread drives it: reads of 32 KiB, data collected per read.
void BM_TelnetParserMixed(benchmark::State& state) {
    const std::string input = mixedInput(kMixedBytes);
    std::string data;
    data.reserve(kReadSize);
    std::size_t answerBytes = 0;
    const TelnetParser::AnswerSink sink = [&](std::string_view answer) {
        answerBytes += answer.size();
    };
    for (auto _ : state) {
        TelnetParser parser;
        for (std::size_t at = 0; at < input.size(); at += kReadSize) {
            data.clear();
            parser.parse(std::string_view(input).substr(at, kReadSize), data, sink);
            benchmark::DoNotOptimize(data.data());
        }
    }
    benchmark::DoNotOptimize(answerBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
}
BENCHMARK(BM_TelnetParserMixed)->Unit(benchmark::kMillisecond);

// The passes of an "esperar " that finds nothing in a 1 MiB buffer: the first scans it
// all, the others only what is new (here nothing).
void BM_EsperarSearchMiss(benchmark::State& state) {
    ReceiveBuffer buffer;
    std::string text = mixedInput(1u << 20);
    buffer.append(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.findAndClear("Password for admin:"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_EsperarSearchMiss)->Unit(benchmark::kMicrosecond);

// The worst text for a naive search: many near matches (scanned once, as above).
void BM_EsperarSearchNearMisses(benchmark::State& state) {
    ReceiveBuffer buffer;
    buffer.append(std::string(1u << 20, 'a'));
    const std::string awaited = std::string(64, 'a') + "b";
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.findAndClear(awaited));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_EsperarSearchNearMisses)->Unit(benchmark::kMicrosecond);

// A search that finds the prompt at the end of a 1 MiB buffer, and so clears it.
void BM_EsperarSearchHitAtEnd(benchmark::State& state) {
    ReceiveBuffer buffer;
    const std::string text = mixedInput(1u << 20) + "login:";
    for (auto _ : state) {
        state.PauseTiming();
        buffer.append(text);
        state.ResumeTiming();
        benchmark::DoNotOptimize(buffer.findAndClear("login:"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_EsperarSearchHitAtEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
