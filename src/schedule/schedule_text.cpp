#include "schedule/schedule_text.h"

#include "common/clock.h"

namespace vintalo {

namespace {

std::string removeAll(std::string_view text, std::string_view mark) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t hit; (hit = text.find(mark, start)) != std::string_view::npos;) {
        result.append(text.substr(start, hit - start));
        start = hit + mark.size();
    }
    result.append(text.substr(start));
    return result;
}

char lowerAsciiChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A cursor over one entry; every scan skips blanks (the space character only) first.
class EntryReader {
  public:
    explicit EntryReader(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
    }

    // Consumes `word` when it follows; letters compare without regard to case when
    // `ignoreCase` is set. An empty word never matches.
    bool scanWord(std::string_view word, bool ignoreCase) {
        skipBlanks();
        if (word.empty() || text_.size() - pos_ < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            char a = text_[pos_ + i];
            char b = word[i];
            if (ignoreCase) {
                a = lowerAsciiChar(a);
                b = lowerAsciiChar(b);
            }
            if (a != b) {
                return false;
            }
        }
        pos_ += word.size();
        return true;
    }

    // Digits are taken while the value read so far is below 1000.
    std::optional<int> scanNumber() {
        skipBlanks();
        const std::size_t start = pos_;
        int value = 0;
        while (pos_ < text_.size() && value < 1000 && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        if (pos_ == start) {
            return std::nullopt;
        }
        return value;
    }

    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

enum class HalfDay { None, Morning, Afternoon };

HalfDay scanDesignator(EntryReader& reader, const RegionalTimeFormat& format) {
    if (reader.scanWord(format.amDesignator, true) || reader.scanWord("AM", true)) {
        return HalfDay::Morning;
    }
    if (reader.scanWord(format.pmDesignator, true) || reader.scanWord("PM", true)) {
        return HalfDay::Afternoon;
    }
    return HalfDay::None;
}

}  // namespace

std::string stripScheduleFlags(std::string_view text) {
    return removeAll(removeAll(removeAll(text, "*"), "now"), "!");
}

std::optional<double> parseTimeOfDay(std::string_view entry, const RegionalTimeFormat& format) {
    EntryReader reader(entry);
    HalfDay half = scanDesignator(reader, format);

    const std::optional<int> hour = reader.scanNumber();
    if (!hour) {
        return std::nullopt;
    }
    int hours = *hour, minutes = 0, seconds = 0, milliseconds = 0;
    if (reader.scanWord(format.timeSeparator, false)) {
        const std::optional<int> minute = reader.scanNumber();
        if (!minute) {
            return std::nullopt;
        }
        minutes = *minute;
        if (reader.scanWord(format.timeSeparator, false)) {
            const std::optional<int> second = reader.scanNumber();
            if (!second) {
                return std::nullopt;
            }
            seconds = *second;
            if (reader.scanWord(format.decimalSeparator, false)) {
                // A whole number of milliseconds: ".5" is 5 ms.
                const std::optional<int> millisecond = reader.scanNumber();
                if (!millisecond) {
                    return std::nullopt;
                }
                milliseconds = *millisecond;
            }
        }
    }

    if (half == HalfDay::None) {
        half = scanDesignator(reader, format);
    }
    if (half != HalfDay::None) {
        if (hours < 1 || hours > 12) {
            return std::nullopt;
        }
        if (hours == 12) {
            hours = 0;
        }
        if (half == HalfDay::Afternoon) {
            hours += 12;
        }
    }

    if (!reader.atEnd() || hours > 23 || minutes > 59 || seconds > 59 || milliseconds > 999) {
        return std::nullopt;
    }
    return timeOfDayFromParts(hours, minutes, seconds, milliseconds);
}

}  // namespace vintalo
