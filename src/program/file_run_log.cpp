#include "program/file_run_log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

namespace vintalo {

namespace {

// Seconds with milliseconds and the offset from UTC: 2026-12-15T03:00:00.123+01:00.
constexpr const char* kPattern = "%Y-%m-%dT%H:%M:%S.%e%z %v";

void sayOnce(bool& said, const std::string& text) {
    if (!said) {
        said = true;
        std::cerr << "vintalo_router: " << text << "; the log goes to standard error only\n";
    }
}

// Makes the directory and the ones above it; the log's own folder is its owner's alone.
void makeDirectory(const std::string& directory) {
    std::filesystem::create_directories(std::filesystem::path(directory).parent_path());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create " + directory + ": " + std::strerror(errno));
    }
}

bool failureSaid = false;

}  // namespace

FileRunLog::FileRunLog(const std::string& directory) : filePath_(directory + "/vintalo.log") {
    std::vector<spdlog::sink_ptr> sinks;
    // Standard error first: a file that fails later must not keep a line from it.
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    try {
        makeDirectory(directory);
        spdlog::file_event_handlers handlers;
        // Each file, the first and every one a rotation opens, is its owner's only.
        handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) {
            ::fchmod(fileno(file), S_IRUSR | S_IWUSR);
        };
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            filePath_, kMaxFileBytes, kOldFiles, false, handlers));
    } catch (const std::exception& e) {
        sayOnce(failureSaid, "the log file " + filePath_ + " cannot be written (" + e.what() + ")");
    }
    logger_ = std::make_shared<spdlog::logger>("vintalo", sinks.begin(), sinks.end());
    logger_->set_pattern(kPattern);
    logger_->flush_on(spdlog::level::info);
    logger_->set_error_handler([this](const std::string& text) {
        sayOnce(failureSaid, "the log file " + filePath_ + " cannot be written (" + text + ")");
    });
}

FileRunLog::~FileRunLog() = default;

void FileRunLog::write(const std::string& line) {
    logger_->info(line);
}

}  // namespace vintalo
