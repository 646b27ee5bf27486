// What kestrum-cli writes: the three output formats and the pieces every
// command builds its output from. Commands assemble their whole output as
// a string first, so a refused command writes nothing to stdout.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plan_options.h"

namespace kestrum::cli {

enum class OutputFormat { Text, Csv, Json };

// Registers --format on a command; Resolve reads it after parsing.
class FormatOption {
 public:
  explicit FormatOption(CLI::App& app);
  Checked<OutputFormat> Resolve() const;

 private:
  std::string m_format = "text";
};

// The shortest text that reads back as the same double; null for a value
// JSON cannot hold (an infinity or not-a-number). CSV cells and texts use
// ShortestDecimal (model/format_text.h), which spells those nan, inf, -inf.
std::string JsonNumber(double value);
std::string JsonString(std::string_view text);

// One JSON object written as {"key": value, ...}, members in insertion order.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string json);
  JsonObject& Number(std::string_view key, double value) { return Add(key, JsonNumber(value)); }
  JsonObject& Integer(std::string_view key, std::int64_t value) {
    return Add(key, std::to_string(value));
  }
  JsonObject& Bool(std::string_view key, bool value) { return Add(key, value ? "true" : "false"); }
  JsonObject& Null(std::string_view key) { return Add(key, "null"); }
  std::string str() const { return m_text + "}"; }

 private:
  std::string m_text = "{";
};

std::string JsonArray(const std::vector<std::string>& elements);

// One CSV record: fields joined by commas, quoted only where they must be.
std::string CsvLine(const std::vector<std::string>& fields);

// Columns padded to their widest cell: the first left-aligned (labels),
// the others right-aligned (figures), two spaces apart.
std::string TextTable(const std::vector<std::vector<std::string>>& rows);

// Whether a command's output states the plan's spending (expenses and
// rate), leaves it out because the command sets it itself, or states the
// expenses alone because the command sets the funds (and so the rate).
enum class PlanSpending { kShown, kOmitted, kExpensesOnly };

// The plan as one line of text, with the calculator's own texts for the
// values it shows in its fields.
std::string PlanSummary(const Plan& plan, PlanSpending spending = PlanSpending::kShown);

// The plan as the JSON object every command's "plan" member holds.
std::string PlanJson(const Plan& plan, PlanSpending spending = PlanSpending::kShown);

// The plan's market history as the JSON object of every command's
// "history" member: {"name": ..., "firstYear": ..., "lastYear": ...}.
std::string HistoryJson(const Plan& plan);

}  // namespace kestrum::cli
