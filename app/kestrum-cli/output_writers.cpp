/*
 * Turns finished values into the text of the three output formats and reads which format was asked
 * for. The JSON side works by splicing: each value becomes JSON text first and is then added to
 * its object or array unchanged, so nesting is a matter of passing one object's str() to another.
 * JsonString does the escaping, for keys as well as values. The plan and history texts are built
 * on these pieces and, like the rest, are handed back as strings for the caller to write.
 */
#include "output_writers.h"

#include <algorithm>
#include <cmath>

#include "model/format_text.h"
#include "model/plan_flows.h"

namespace kestrum::cli {

FormatOption::FormatOption(CLI::App& app) {
  app.add_option("--format", m_format, "Output: text (default), csv or json")
      ->option_text("text|csv|json");
}

Checked<OutputFormat> FormatOption::Resolve() const {
  // Case is folded for the comparison alone, so JSON and json both pass; a refusal quotes the
  // value as it was typed.
  const std::string format = AsciiLowercase(m_format);
  if (format == "text") return OutputFormat::Text;
  if (format == "csv") return OutputFormat::Csv;
  if (format == "json") return OutputFormat::Json;
  return RefuseValue("--format", m_format, "is not text, csv or json");
}

std::string JsonNumber(double value) {
  return std::isfinite(value) ? ShortestDecimal(value) : "null";
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[(c >> 4) & 0xf];
      json += kHex[c & 0xf];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

JsonObject& JsonObject::Add(std::string_view key, std::string json) {
  // The text starts as "{", so a length above 1 means a member is already there and a comma is
  // due. The json argument is not checked or escaped: a plain string must go through JsonString
  // first.
  if (m_text.size() > 1) m_text += ", ";
  m_text += JsonString(key);
  m_text += ": ";
  m_text += json;
  return *this;
}

std::string JsonArray(const std::vector<std::string>& elements) {
  std::string json = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) json += ", ";
    json += elements[i];
  }
  return json + "]";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    // A field with a comma, quote or line break is wrapped in quotes and its own quotes doubled: a
    // "b", c is written as "a ""b"", c". An empty field stays empty between its commas.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      line += field;
      continue;
    }
    line += '"';
    for (const char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line + "\n";
}

std::string TextTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length, so the widths grow to the longest one. This pass must cover every
    // row before any is written, or the padding below would subtract a larger size from a smaller.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string padding(widths[c] - row[c].size(), ' ');
      if (c == 0) {
        line += row[c] + padding;
      } else {
        line += "  " + padding + row[c];
      }
    }
    // A left-aligned last column would leave trailing blanks.
    line.erase(line.find_last_not_of(' ') + 1);
    // For a row of blanks alone the search above finds nothing, and npos + 1 is 0, so the whole
    // line is erased and just the newline remains.
    text += line + "\n";
  }
  return text;
}

std::string PlanSummary(const Plan& plan, PlanSpending spending) {
  if (spending != PlanSpending::kExpensesOnly) {
    return PlanLine(plan, spending == PlanSpending::kShown) + "\n";
  }
  // The line without its spending opens with the funds, which give way here.
  const std::string fundsPart =
      "Plan: funds " + MoneyText(plan.settings.m_initialFunds, MoneyStyle::Plain) + ", ";
  const std::string line = PlanLine(plan, false);
  // If the line does not open with exactly the funds text, nothing is cut and it follows the
  // expenses whole.
  return "Plan: expenses " + MoneyText(plan.settings.m_annualExpenses, MoneyStyle::Plain) + ", " +
         line.substr(line.starts_with(fundsPart) ? fundsPart.size() : 0) + "\n";
}

std::string PlanJson(const Plan& plan, PlanSpending spending) {
  const CalculatorSettings& s = plan.settings;
  JsonObject json;
  // Expenses alone drop the funds, kOmitted keeps the funds alone, and kShown has funds, rate and
  // expenses in that order.
  if (spending == PlanSpending::kExpensesOnly) {
    json.Number("annualExpenses", s.m_annualExpenses);
  } else {
    json.Number("initialFunds", s.m_initialFunds);
  }
  if (spending == PlanSpending::kShown) {
    json.Number("withdrawalRate", s.m_withdrawalRate).Number("annualExpenses", s.m_annualExpenses);
  }
  json.Number("bondYears", s.m_bondYears)
      .Bool("useMargin", s.m_useMargin)
      .Number("marginPremium", s.m_marginPremium)
      .Bool("replenishBonds", plan.replenishBonds)
      .Bool("repayMargin", plan.repayMargin)
      .Bool("sellAtHigh", s.m_sellAtHigh)
      .Integer("earliestYear", s.m_earliestYear);
  // Only a plan that has them, so that every other plan's object stays as
  // it always was.
  if (!s.m_flows.empty() || s.m_feePercent != 0) {
    // Either one brings in both members: a plan with a fee and no flows gets an empty "flows"
    // array, and one with flows and no fee gets a "fee" of 0.
    std::vector<std::string> flows;
    for (const Flow& f : s.m_flows) {
      JsonObject flow;
      flow.Number("amount", f.amount).Integer("firstYear", f.firstYear);
      if (f.lastYear) {
        flow.Integer("lastYear", *f.lastYear);
      } else {
        flow.Null("lastYear");
      }
      flows.push_back(flow.Add("growth", JsonString(GrowthWord(f.growth)))
                          .Add("name", JsonString(f.name))
                          .str());
    }
    json.Add("flows", JsonArray(flows)).Number("fee", s.m_feePercent);
  }
  return json.str();
}

std::string HistoryJson(const Plan& plan) {
  return JsonObject()
      .Add("name", JsonString(plan.history.name))
      .Integer("firstYear", plan.history->FirstYear())
      .Integer("lastYear", plan.history->LastYear())
      .str();
}

}  // namespace kestrum::cli
