#pragma once

// A strict reader of the Prometheus text exposition format (version 0.0.4), of the tests'
// own: every line a HELP, a TYPE or a sample; names and label names valid; label values
// with only the three escapes; a family's HELP and TYPE once, before its samples, which
// stand together; a counter's samples end in _total; no series twice; every value a
// number. It throws at the first fault, naming the line.

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vintalo::test {

struct ExposedSample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0;
};

struct Exposition {
    std::map<std::string, std::string> types;
    std::map<std::string, std::string> helps;
    std::vector<ExposedSample> samples;

    // The value of the sample `name` whose labels include `labels`; throws when none or
    // more than one.
    double value(const std::string& name,
                 const std::map<std::string, std::string>& labels = {}) const {
        const ExposedSample* found = nullptr;
        for (const ExposedSample& sample : samples) {
            if (sample.name != name) {
                continue;
            }
            bool matches = true;
            for (const auto& [key, wanted] : labels) {
                const auto it = sample.labels.find(key);
                matches = matches && it != sample.labels.end() && it->second == wanted;
            }
            if (matches) {
                if (found != nullptr) {
                    throw std::runtime_error("two samples of " + name);
                }
                found = &sample;
            }
        }
        if (found == nullptr) {
            throw std::runtime_error("no sample of " + name);
        }
        return found->value;
    }
};

inline bool validName(const std::string& name, bool label) {
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!label && c == ':');
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) {
            return false;
        }
    }
    return !(label && name.rfind("__", 0) == 0);
}

inline Exposition readExposition(const std::string& text) {
    Exposition out;
    if (text.empty() || text.back() != '\n') {
        throw std::runtime_error("the text does not end in a line feed");
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::string current;  // the family whose samples are being read
    std::set<std::string> closed;
    std::set<std::string> series;
    const auto fail = [&](const std::string& why) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + why + ": " + line);
    };
    const auto familyOf = [&](const std::string& name) {
        for (const auto& [family, type] : out.types) {
            if (name == family) {
                return family;
            }
            if ((type == "summary" || type == "histogram") &&
                (name == family + "_sum" || name == family + "_count" ||
                 name == family + "_bucket")) {
                return family;
            }
        }
        return std::string();
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            std::istringstream words(line);
            std::string hash, kind, name;
            words >> hash >> kind >> name;
            if (kind != "HELP" && kind != "TYPE") {
                continue;  // a comment
            }
            if (!validName(name, false)) {
                fail("bad metric name");
            }
            if (closed.count(name) != 0 || (!current.empty() && current != name)) {
                closed.insert(current);
            }
            if (closed.count(name) != 0) {
                fail("the family's samples are not together");
            }
            current = name;
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            if (kind == "HELP") {
                if (out.helps.count(name) != 0) {
                    fail("HELP twice");
                }
                out.helps[name] = rest;
            } else {
                if (out.types.count(name) != 0) {
                    fail("TYPE twice");
                }
                static const std::set<std::string> kTypes{"counter", "gauge", "histogram",
                                                          "summary", "untyped"};
                if (kTypes.count(rest) == 0) {
                    fail("unknown type");
                }
                out.types[name] = rest;
            }
            continue;
        }
        ExposedSample sample;
        std::size_t at = 0;
        while (at < line.size() && line[at] != '{' && line[at] != ' ') {
            sample.name += line[at++];
        }
        if (!validName(sample.name, false)) {
            fail("bad metric name");
        }
        if (at < line.size() && line[at] == '{') {
            ++at;
            while (at < line.size() && line[at] != '}') {
                std::string label;
                while (at < line.size() && line[at] != '=') {
                    label += line[at++];
                }
                if (!validName(label, true) || at + 1 >= line.size() || line[at + 1] != '"') {
                    fail("bad label");
                }
                at += 2;
                std::string value;
                for (; at < line.size() && line[at] != '"'; ++at) {
                    if (line[at] == '\\') {
                        ++at;
                        if (at == line.size()) {
                            fail("escape at the end");
                        }
                        const char c = line[at];
                        if (c == 'n') {
                            value += '\n';
                        } else if (c == '\\' || c == '"') {
                            value += c;
                        } else {
                            fail("unknown escape");
                        }
                    } else {
                        value += line[at];
                    }
                }
                if (at == line.size()) {
                    fail("label value not closed");
                }
                ++at;
                if (sample.labels.count(label) != 0) {
                    fail("label twice");
                }
                sample.labels[label] = value;
                if (at < line.size() && line[at] == ',') {
                    ++at;
                } else if (at < line.size() && line[at] != '}') {
                    fail("labels not separated");
                }
            }
            if (at == line.size()) {
                fail("labels not closed");
            }
            ++at;
        }
        if (at >= line.size() || line[at] != ' ') {
            fail("no blank before the value");
        }
        const std::string valueText = line.substr(at + 1);
        if (valueText == "NaN" || valueText == "+Inf" || valueText == "-Inf") {
            sample.value = valueText == "NaN" ? NAN : (valueText[0] == '+' ? INFINITY : -INFINITY);
        } else {
            char* end = nullptr;
            sample.value = std::strtod(valueText.c_str(), &end);
            if (valueText.empty() || *end != '\0' || valueText.find(' ') != std::string::npos) {
                fail("bad value (or a time stamp, which this program never writes)");
            }
        }
        const std::string family = familyOf(sample.name);
        if (family.empty()) {
            fail("a sample without its TYPE");
        }
        if (family != current) {
            fail("the sample stands outside its family");
        }
        if (out.types[family] == "counter" &&
            (sample.name.size() < 6 ||
             sample.name.compare(sample.name.size() - 6, 6, "_total") != 0)) {
            fail("a counter's name does not end in _total");
        }
        std::string key = sample.name;
        for (const auto& [k, v] : sample.labels) {
            key += "\x1f" + k + "=" + v;
        }
        if (!series.insert(key).second) {
            fail("the series stands twice");
        }
        out.samples.push_back(sample);
    }
    return out;
}

}  // namespace vintalo::test
