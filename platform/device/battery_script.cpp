/*
 * Turns script text into timed battery readings. The loader reads the file within a size limit and
 * passes its text to the parser, which cuts it into lines, strips comments, splits each line into
 * words and checks them, including the time against the event before. The first malformed line
 * ends the parse with no events, and its reason gains the line number and then the file path on
 * the way back up.
 */
#include "platform/device/battery_script.h"

#include <sstream>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/number_text.h"

namespace platform {

namespace {

std::optional<double> parseLevel(std::string_view word) {
  bool percent = !word.empty() && word.back() == '%';
  auto value = parseWholeNumber<double>(percent ? word.substr(0, word.size() - 1) : word);
  if (!value) return std::nullopt;
  if (percent) *value /= 100.0;
  // The unknown marker has to pass before the range check, which would reject it. Only the plain
  // form counts: "-100%" also comes to -1 but is refused.
  if (*value == -1 && !percent) return value;
  if (*value < 0 || *value > 1) return std::nullopt;
  return value;
}

std::optional<BatteryState> parseState(std::string_view word) {
  for (int number = 0; number <= 3; ++number) {
    auto state = static_cast<BatteryState>(number);
    if (word == batteryStateName(state) || word == std::to_string(number)) return state;
  }
  return std::nullopt;
}

std::vector<std::string> wordsOf(std::string_view line) {
  // Without a '#', find returns npos and substr keeps the whole line. Splitting on white space
  // also drops the carriage return of a CRLF line ending.
  line = line.substr(0, line.find('#'));
  std::istringstream stream{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The event of one line, or the reason it is malformed.
std::optional<BatteryScriptEvent> parseLine(const std::vector<std::string>& words, double previousAt,
                                            std::string& reason) {
  if (words.size() != 3) {
    reason = "expected seconds, level and state, found " + std::to_string(words.size()) + " words";
    return std::nullopt;
  }
  auto at = parseWholeNumber<double>(words[0]);
  auto level = parseLevel(words[1]);
  auto state = parseState(words[2]);
  if (!at || *at < 0) {
    reason = "\"" + words[0] + "\" is not a number of seconds";
  } else if (*at < previousAt) {
    reason = "time " + words[0] + " comes before the line above";
  } else if (!level) {
    reason = "\"" + words[1] + "\" is not a level from 0 to 1, a percentage or -1";
  } else if (!state) {
    reason = "\"" + words[2] + "\" is not a battery state (unknown, unplugged, charging, full or 0 to 3)";
  } else {
    return BatteryScriptEvent{*at, {*level, *state}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<BatteryScriptEvent>> parseBatteryScript(std::string_view text, std::string* error) {
  std::vector<BatteryScriptEvent> events;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // After the last line start becomes text.size() + 1, which ends the loop. Text ending in a
  // newline gives one more, empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Counted before blank lines are skipped, so the number in an error matches the line's place
    // in the text.
    ++lineNumber;
    auto words = wordsOf(text.substr(start, end - start));
    start = end + 1;
    if (words.empty()) continue;
    std::string reason;
    auto event = parseLine(words, events.empty() ? 0 : events.back().at, reason);
    if (!event) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
      return std::nullopt;
    }
    events.push_back(*event);
  }
  return events;
}

std::optional<std::vector<BatteryScriptEvent>> loadBatteryScript(const std::string& path, std::string* error) {
  auto text = files::readText(path, kBatteryScriptMaximumBytes);
  if (!text) {
    if (error) {
      *error = "battery script " + path + " cannot be read (missing, not a regular file, or larger than " +
               std::to_string(kBatteryScriptMaximumBytes) + " bytes)";
    }
    return std::nullopt;
  }
  std::string reason;
  auto events = parseBatteryScript(*text, &reason);
  if (!events && error) *error = "battery script " + path + ", " + reason;
  return events;
}

}  // namespace platform

