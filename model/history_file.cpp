#include "model/history_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/bounded_file.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

// The columns a history needs, in the order MarketHistory takes them.
enum Column { kYear, kPrice, kDividend, kCpi, kRate, kColumnCount };
// Indexed by Column, so the order must follow the enum.
constexpr std::array<const char*, kColumnCount> kColumnNames = {"year", "price", "dividend", "cpi",
                                                                "rate"};

// Years of four digits keep every year the calculator works out (a last
// start year, an earliest year) far inside the 32-bit range.
constexpr int kLowestYear = 1;
constexpr int kHighestYear = 9999;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only, so the match is the same under every locale: "CPI" and "cpi" are
// equal.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// How a file writes its fields and figures: with "," between fields and
// "." as the decimal mark, or in the European form that spreadsheets write
// where "," is the decimal mark, with ";" between fields and "," in the
// figures.
struct CsvForm {
  char separator = ',';
  char decimalMark = '.';
};

// The header's form: European when a ";" outside quotes comes before any
// "," outside quotes.
CsvForm FormOf(std::string_view header) {
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',') break;
    if (c == ';') return {';', ','};
  }
  return {};
}

// One line's fields, split at the separator outside double quotes; a
// quoted field loses its quotes and "" inside it stands for one quote.
// Blanks around a field are not part of it. None when a quote is left open.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && TrimBlanks(field).empty() && !wasQuoted) {
      field.clear();
      quoted = wasQuoted = true;
    } else if (c == separator) {
      fields.emplace_back(wasQuoted ? field : std::string(TrimBlanks(field)));
      field.clear();
      wasQuoted = false;
    } else {
      field += c;
    }
  }
  if (quoted) return std::nullopt;
  fields.emplace_back(wasQuoted ? field : std::string(TrimBlanks(field)));
  return fields;
}

// A field as it is quoted in a refusal, cut so that the line stays one
// readable line whatever the file holds.
std::string Quoted(std::string_view value) {
  constexpr std::size_t kShown = 40;
  std::string text = "\"";
  for (const char c : value.substr(0, kShown)) {
    // Where char is signed, bytes of 0x80 and above are negative and would pass the test for
    // control characters; the cast keeps UTF-8 text from turning into question marks.
    const auto u = static_cast<unsigned char>(c);
    text += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (value.size() > kShown) text += "...";
  return text + "\"";
}

// A figure written with the form's decimal mark, with a point instead.
// None for a point in a figure of the European form, where it could only
// group digits.
std::optional<std::string> WithDecimalPoint(std::string figure, char decimalMark) {
  if (decimalMark == '.') return figure;
  if (figure.find('.') != std::string::npos) return std::nullopt;
  for (char& c : figure) {
    if (c == decimalMark) c = '.';
  }
  return figure;
}

class Refuser {
 public:
  explicit Refuser(std::string_view fileName) : m_fileName(fileName) {}
  HistoryRefusal File(const std::string& what) const { return {m_fileName + ": " + what}; }
  HistoryRefusal Line(std::size_t line, const std::string& what) const {
    return {m_fileName + ":" + std::to_string(line) + ": " + what};
  }

 private:
  std::string m_fileName;
};

// A figure's rule: what it must be, and whether the value keeps it.
struct FigureRule {
  const char* must;
  bool (*keeps)(double);
};

// Indexed by Column. The year's entry has no function to call, so loops over these rules must
// start at kPrice; the year has its own checks.
constexpr FigureRule kFigureRules[kColumnCount] = {
    {"", nullptr},
    {"above 0", [](double v) { return v > 0; }},
    {"0 or more", [](double v) { return v >= 0; }},
    {"above 0", [](double v) { return v > 0; }},
    {"above -100", [](double v) { return v > -100; }},
};

}  // namespace

HistoryRead ParseHistoryCsv(std::string_view text, std::string_view fileName) {
  const Refuser refuse(fileName);
  if (text.size() > kMaxHistoryFileBytes) {
    return refuse.File("larger than 1 MiB; a history has at most " +
                       std::to_string(kMaxHistoryRows) + " rows");
  }
  if (text.find('\0') != std::string_view::npos) return refuse.File("not a text file");
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }

  std::array<std::size_t, kColumnCount> at{};
  std::size_t fieldCount = 0;
  bool haveHeader = false;
  int firstYear = 0;
  int lastYear = 0;
  std::array<std::vector<double>, kColumnCount> series;
  int rows = 0;

  CsvForm form;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty()) continue;

    if (!haveHeader) form = FormOf(line);
    const std::optional<std::vector<std::string>> fields = SplitFields(line, form.separator);
    if (!fields) return refuse.Line(lineNumber, "a quote is not closed");

    if (!haveHeader) {
      fieldCount = fields->size();
      for (int c = 0; c < kColumnCount; ++c) {
        std::optional<std::size_t> found;
        for (std::size_t f = 0; f < fields->size(); ++f) {
          if (!SameName((*fields)[f], kColumnNames[c])) continue;
          if (found) {
            return refuse.Line(lineNumber, std::string("column \"") + kColumnNames[c] +
                                               "\" appears twice in the header");
          }
          found = f;
        }
        if (!found) {
          return refuse.File(std::string("no column \"") + kColumnNames[c] + "\" in the header");
        }
        at[static_cast<std::size_t>(c)] = *found;
      }
      haveHeader = true;
      continue;
    }

    if (rows == kMaxHistoryRows) {
      return refuse.Line(lineNumber, "more than " + std::to_string(kMaxHistoryRows) +
                                         " rows; a history has at most " +
                                         std::to_string(kMaxHistoryRows));
    }
    if (fields->size() != fieldCount) {
      return refuse.Line(lineNumber, std::to_string(fields->size()) + " fields; the header has " +
                                         std::to_string(fieldCount));
    }

    const std::string& yearText = (*fields)[at[kYear]];
    if (!IsPlainInteger(yearText)) {
      return refuse.Line(lineNumber, "year is not a whole number: " + Quoted(yearText));
    }
    const std::optional<std::int32_t> year = ReadPlainInteger(yearText);
    if (!year || *year < kLowestYear || *year > kHighestYear) {
      return refuse.Line(lineNumber, "year " + Quoted(yearText) + " is not from " +
                                         std::to_string(kLowestYear) + " to " +
                                         std::to_string(kHighestYear));
    }
    if (rows == 0) {
      firstYear = *year;
    } else if (*year != lastYear + 1) {
      return refuse.Line(lineNumber,
                         "year " + std::to_string(*year) + " follows " + std::to_string(lastYear));
    }
    lastYear = *year;

    for (int c = kPrice; c < kColumnCount; ++c) {
      const std::string& figure = (*fields)[at[static_cast<std::size_t>(c)]];
      const std::string name = kColumnNames[static_cast<std::size_t>(c)];
      const std::optional<std::string> plain = WithDecimalPoint(figure, form.decimalMark);
      if (!plain || !IsPlainDecimal(*plain)) {
        return refuse.Line(lineNumber, name + " is not a number: " + Quoted(figure));
      }
      const std::optional<double> value = ReadPlainDecimal(*plain);
      if (!value) return refuse.Line(lineNumber, name + " is out of range: " + Quoted(figure));
      const FigureRule& rule = kFigureRules[c];
      if (!rule.keeps(*value)) {
        return refuse.Line(lineNumber, name + " must be " + rule.must + ": " + Quoted(figure));
      }
      series[static_cast<std::size_t>(c)].push_back(*value);
    }
    ++rows;
  }

  if (!haveHeader) return refuse.File("no header line naming year, price, dividend, cpi and rate");
  if (rows < kMinHistoryRows) {
    return refuse.File(std::to_string(rows) + (rows == 1 ? " row" : " rows") +
                       "; a history needs at least " + std::to_string(kMinHistoryRows));
  }
  return MarketHistory(firstYear, std::move(series[kPrice]), std::move(series[kDividend]),
                       std::move(series[kCpi]), std::move(series[kRate]));
}

HistoryRead ReadHistoryFile(const std::string& path) {
  std::variant<std::string, ReadFailure> read = ReadFileWithin(path, kMaxHistoryFileBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) {
    return Refuser(path).File(failure->reason);
  }
  return ParseHistoryCsv(std::get<std::string>(read), path);
}

// "data/us.csv" gives "us.csv"; a path ending in a separator gives an empty name.
std::string HistoryFileDisplayName(std::string_view path) {
  const std::size_t slash = path.find_last_of(
#ifdef _WIN32
      "/\\"
#else
      "/"
#endif
  );
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kestrum
