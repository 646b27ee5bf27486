/*
 * Turns JSON text into a checked plan with its Locks, and such a plan back into text. Reading has
 * two passes: the parser's events build the document and note the byte offset where each value
 * starts, then the values are checked over a copy of the starting plan. A refusal in the second
 * pass looks its key up in those offsets to name a line and column. The iterators and the event
 * handler share one count of bytes read, which has to outlive both. The options of a request are
 * laid over the plan last.
 */
#include "model/plan_file.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "model/bounded_file.h"
#include "model/field_harness.h"
#include "model/plan_flows.h"

namespace kestrum {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormatName = "plan";
// The version written, and the lowest one ReadPlan accepts; a higher one is read too.
constexpr std::int64_t kVersion = 1;

// ---------------------------------------------------------------------------
// Parsing with the place of every value.
//
// The parser tells where it stopped only on a syntax error. To name the
// line and column of a value that is well-formed but wrong, the text goes
// in through an iterator that counts what the parser has read, and each
// value's start is found from where the parser stood at the event before.

class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Copies keep the same counter through the pointer, so the count goes on when the library takes
  // the iterators by value.
  CountingIterator(const char* at, std::size_t* reached) : m_at(at), m_reached(reached) {}
  reference operator*() const { return *m_at; }
  CountingIterator& operator++() {
    ++m_at;
    ++*m_reached;
    return *this;
  }
  // Steps through the prefix form, so a byte is counted once whichever form is used.
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }
  bool operator!=(const CountingIterator& other) const { return m_at != other.m_at; }

 private:
  const char* m_at;
  std::size_t* m_reached;
};

// A parsed document, and the byte offset of each value by its path: the
// keys joined by dots, an array's index in brackets ("plan.flows[1].amount").
struct PlacedJson {
  Json root;
  std::map<std::string, std::size_t> offsets;
};

// Builds the document as the library's own DOM parser does, recording where
// each value starts. A key given twice in one object is refused, since one
// of the two would silently be lost.
class PlacingParser {
 public:
  PlacingParser(std::string_view text, const std::size_t* reached)
      : m_text(text), m_reached(reached) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool value) { return Value(value); }
  bool number_integer(Json::number_integer_t value) { return Value(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(value); }
  bool string(Json::string_t& value) { return Value(std::move(value)); }
  bool binary(Json::binary_t&) { return Fail(Start(), "", "binary data is not JSON"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // Runs before the value of the key is read. In {"plan": 1} the key starts at offset 1 and
  // m_lastReached becomes 7, just past its closing quote, so the value is later found at 9, after
  // the colon and the blank.
  bool key(Json::string_t& key) {
    const std::size_t at = Start();
    m_lastReached = *m_reached;
    Frame& frame = m_frames.back();
    // Checked before the second value is read, so the refusal points at the second key.
    if (frame.node->contains(key)) return Fail(at, Child(frame.pointer, key), "given twice");
    m_key = std::move(key);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // A number too large for a double is well-formed JSON out of range.
    constexpr int kNumberOverflow = 406;
    // A number such as 1e999 has raised no event of its own, so its start and key are worked out
    // as for the next value.
    if (e.id == kNumberOverflow) return Fail(Start(), PendingPointer(), "out of range");
    // The library's message opens with its own name and the place, which
    // the refusal gives in the file's own terms.
    std::string_view what = e.what();
    if (const std::size_t name = what.find("] "); what.starts_with('[') && name != what.npos) {
      what.remove_prefix(name + 2);
    }
    if (what.starts_with("parse error")) {
      if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) {
        what.remove_prefix(colon + 2);
      }
    }
    // The position counts the bytes read, the last one included, so that byte's offset is one
    // less; zero stays zero rather than wrap round.
    m_errorOffset = position > 0 ? position - 1 : 0;
    m_errorPointer.reset();
    // Its "last read" quotes the file's bytes, which need not be UTF-8.
    m_errorReason = "not JSON: ";
    for (const char c : what) m_errorReason += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return false;
  }

  PlacedJson& Result() { return m_result; }
  std::size_t ErrorOffset() const { return m_errorOffset; }
  const std::optional<std::string>& ErrorPointer() const { return m_errorPointer; }
  const std::string& ErrorReason() const { return m_errorReason; }

 private:
  // An open container: its node in the document and its path. The node pointers stay valid because
  // only the innermost container grows; one that holds an open container gets no new member until
  // that one is closed, so its storage does not move.
  struct Frame {
    Json* node;
    std::string pointer;
  };

  static std::string Child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string Element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
  }

  // The first byte after the previous event that is no blank or separator.
  std::size_t Start() const {
    // Relies on m_lastReached being where the previous event left the parser. After a number the
    // library has already read one byte more to find its end; a blank or comma there would be
    // skipped anyway, and a closing bracket belongs to the Close that follows.
    std::size_t at = m_lastReached;
    while (at < m_text.size() &&
           std::string_view(" \t\r\n:,").find(m_text[at]) != std::string_view::npos) {
      ++at;
    }
    return at;
  }

  bool Fail(std::size_t offset, std::string pointer, std::string reason) {
    m_errorOffset = offset;
    m_errorPointer = std::move(pointer);
    m_errorReason = std::move(reason);
    return false;
  }

  // The pointer the next value would have.
  std::string PendingPointer() const {
    if (m_frames.empty()) return "";
    const Frame& frame = m_frames.back();
    // An array's next index is its present size: with one flow read, the next is plan.flows[1].
    return frame.node->is_array() ? Element(frame.pointer, frame.node->size())
                                  : Child(frame.pointer, m_key);
  }

  // Places a new value in its container, or as the root; returns it.
  Json* Place(Json value, std::string& pointer) {
    // Taken before m_lastReached moves on; the other way round, Start would look past the value
    // itself.
    const std::size_t at = Start();
    m_lastReached = *m_reached;
    Json* placed;
    if (m_frames.empty()) {
      pointer = "";
      m_result.root = std::move(value);
      placed = &m_result.root;
    } else {
      Frame& frame = m_frames.back();
      if (frame.node->is_array()) {
        pointer = Element(frame.pointer, frame.node->size());
        frame.node->push_back(std::move(value));
        placed = &frame.node->back();
      } else {
        pointer = Child(frame.pointer, m_key);
        placed = &(*frame.node)[m_key];
        *placed = std::move(value);
      }
    }
    m_result.offsets[pointer] = at;
    return placed;
  }

  bool Value(Json value) {
    std::string pointer;
    Place(std::move(value), pointer);
    return true;
  }

  bool Open(Json container) {
    std::string pointer;
    Json* placed = Place(std::move(container), pointer);
    m_frames.push_back({placed, std::move(pointer)});
    return true;
  }

  bool Close() {
    // Moves past the closing bracket, which Start does not skip; without this the next sibling
    // could be placed at the bracket.
    m_lastReached = *m_reached;
    m_frames.pop_back();
    return true;
  }

  std::string_view m_text;
  const std::size_t* m_reached;
  std::size_t m_lastReached = 0;
  std::vector<Frame> m_frames;
  std::string m_key;
  PlacedJson m_result;
  std::size_t m_errorOffset = 0;
  std::optional<std::string> m_errorPointer;
  std::string m_errorReason;
};

// Line and column, from 1, of a byte offset; a column counts bytes.
std::string Place(std::string_view text, std::size_t offset) {
  // A brace, a line break and two blanks before a key put it at offset 4; its line starts at 2, so
  // the result is 2:3. Only a line feed ends a line, and an offset past the text is counted from
  // the start of the last line.
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// The key a refusal names: the path without the plan's own level,
// "initialFunds", "locks.annualExpenses".
std::string KeyName(std::string_view path) {
  if (path.starts_with("plan.")) path.remove_prefix(5);
  return std::string(path);
}

// ---------------------------------------------------------------------------
// Reading the plan from the document.

class PlanReader {
 public:
  // The reader keeps a reference to the document and a view of the text, so both must outlive it;
  // the file name is copied.
  PlanReader(const PlacedJson& document, std::string_view text, std::string_view fileName)
      : m_document(document), m_text(text), m_fileName(fileName) {}

  // Builds a refusal at a value's place. A pointer the document does not have, as for a value
  // taken from the starting plan, gives no line and column; an empty pointer, the root, gives no
  // key.
  Refusal At(const std::string& pointer, const std::string& reason) const {
    std::string message = m_fileName;
    if (const auto offset = m_document.offsets.find(pointer); offset != m_document.offsets.end()) {
      message += ":" + Place(m_text, offset->second);
    }
    message += ": ";
    if (!pointer.empty()) message += KeyName(pointer) + ": ";
    return {message + reason, "--plan"};
  }
  Refusal File(const std::string& reason) const { return {m_fileName + ": " + reason, "--plan"}; }

  // A member of an object, or none.
  static const Json* Member(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  // A finite number; the rule names what it must be.
  std::optional<Refusal> Number(const Json& plan, std::string_view key, bool zeroAllowed,
                                double& value) const {
    const Json* member = Member(plan, key);
    // An absent key is no refusal: the value keeps what the starting plan gave it. A null is not
    // absent and is refused as not a number.
    if (member == nullptr) return std::nullopt;
    const std::string pointer = "plan." + std::string(key);
    if (!member->is_number()) return At(pointer, "not a number");
    const double v = member->get<double>();
    if (!std::isfinite(v)) return At(pointer, "out of range");
    if (zeroAllowed ? !(v >= 0) : !(v > 0)) {
      return At(pointer, zeroAllowed ? "below zero" : "not above zero");
    }
    value = v;
    return std::nullopt;
  }

  std::optional<Refusal> Boolean(const Json& object, const std::string& pointer,
                                 std::string_view key, bool& value) const {
    const Json* member = Member(object, key);
    if (member == nullptr) return std::nullopt;
    if (!member->is_boolean()) return At(pointer + "." + std::string(key), "not true or false");
    value = member->get<bool>();
    return std::nullopt;
  }

 private:
  const PlacedJson& m_document;
  std::string_view m_text;
  std::string m_fileName;
};

// A whole number from the document, when it is one that fits.
std::optional<std::int64_t> WholeNumber(const Json& value) {
  // The library holds a whole number without a sign as unsigned and a negative one as signed, and
  // this test accepts both. One written 3.0 is a float and gives none.
  if (value.is_number_integer()) {
    // An unsigned value above the signed maximum would turn negative in the conversion below.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return value.get<std::int64_t>();
  }
  return std::nullopt;
}

// A plan year of a flow, a whole number from 1.
std::optional<Refusal> ReadPlanYear(const PlanReader& reader, const Json& value,
                                    const std::string& pointer, std::int32_t& year) {
  const std::optional<std::int64_t> whole = WholeNumber(value);
  if (!whole) return reader.At(pointer, value.is_number() ? "not a whole number" : "not a number");
  if (*whole < 1) return reader.At(pointer, "below 1, the first year of a path");
  if (*whole > std::numeric_limits<std::int32_t>::max()) return reader.At(pointer, "out of range");
  year = static_cast<std::int32_t>(*whole);
  return std::nullopt;
}

// "flows": the other income and spending, each as kestrum-cli's JSON
// writes it: amount (income above zero, spending below), firstYear,
// lastYear or null to the end, growth and name.
std::optional<Refusal> ReadFlows(const PlanReader& reader, const Json& flows,
                                 std::vector<Flow>& into) {
  if (!flows.is_array()) return reader.At("plan.flows", "not an array");
  if (flows.size() > kMaxFlows) {
    return reader.At("plan.flows", "more than the " + std::to_string(kMaxFlows) +
                                       " flows of income and spending a plan may have");
  }
  for (std::size_t i = 0; i < flows.size(); ++i) {
    const std::string at = "plan.flows[" + std::to_string(i) + "]";
    const Json& entry = flows[i];
    if (!entry.is_object()) return reader.At(at, "not an object");
    Flow flow;
    const Json* amount = PlanReader::Member(entry, "amount");
    if (amount == nullptr) return reader.At(at, "no amount");
    if (!amount->is_number()) return reader.At(at + ".amount", "not a number");
    flow.amount = amount->get<double>();
    if (!std::isfinite(flow.amount)) return reader.At(at + ".amount", "out of range");
    if (flow.amount == 0) return reader.At(at + ".amount", "zero: neither income nor spending");
    const Json* first = PlanReader::Member(entry, "firstYear");
    if (first == nullptr) return reader.At(at, "no firstYear");
    if (auto r = ReadPlanYear(reader, *first, at + ".firstYear", flow.firstYear)) return r;
    // An absent lastYear and a null one mean the same: the flow has no last year. A last year
    // equal to the first makes a flow of one year.
    if (const Json* last = PlanReader::Member(entry, "lastYear"); last && !last->is_null()) {
      std::int32_t year = 0;
      if (auto r = ReadPlanYear(reader, *last, at + ".lastYear", year)) return r;
      if (year < flow.firstYear) return reader.At(at + ".lastYear", "before firstYear");
      flow.lastYear = year;
    }
    if (const Json* growth = PlanReader::Member(entry, "growth")) {
      bool known = false;
      for (const FlowGrowth g :
           {FlowGrowth::Prices, FlowGrowth::Fixed, FlowGrowth::FixedThenPrices}) {
        // Compared with GrowthWord, whose words PlanFileText writes, so the two stay in step; case
        // matters here, unlike in ReadFlowOption.
        if (growth->is_string() && growth->get<std::string>() == GrowthWord(g)) {
          flow.growth = g;
          known = true;
        }
      }
      if (!known) return reader.At(at + ".growth", "none of prices, fixed, fixed-then-prices");
    }
    if (const Json* name = PlanReader::Member(entry, "name")) {
      if (!name->is_string()) return reader.At(at + ".name", "not a text");
      flow.name = name->get<std::string>();
    }
    into.push_back(std::move(flow));
  }
  return std::nullopt;
}

// A built-in history by its name.
std::optional<NamedHistory> BuiltInNamed(std::string_view name) {
  // A new built-in history has to be added to this list, or files that name it are refused.
  for (const BuiltInHistory which : {BuiltInHistory::To1998, BuiltInHistory::To2026}) {
    NamedHistory history = BuiltIn(which);
    if (history.name == name) return history;
  }
  return std::nullopt;
}

// Checks the document key by key over the starting plan and returns at the first refusal, so a
// half-filled plan does not get out. The order matters where one value needs another: the history
// comes before earliestYear, and the funds before the rate or expenses worked out from them.
Checked<PlanFile> ReadPlan(const PlacedJson& document, std::string_view text,
                           std::string_view fileName) {
  const PlanReader reader(document, text, fileName);
  const Json& root = document.root;
  if (!root.is_object()) return reader.At("", "not a plan file: not a JSON object");
  if (const Json* format = PlanReader::Member(root, "kestrum")) {
    if (!format->is_string() || format->get<std::string>() != kFormatName) {
      return reader.At("kestrum", "not \"plan\"");
    }
  }
  if (const Json* version = PlanReader::Member(root, "version")) {
    const std::optional<std::int64_t> number = WholeNumber(*version);
    if (!number || *number < kVersion) return reader.At("version", "not a whole number from 1");
  }
  const Json* planMember = PlanReader::Member(root, "plan");
  if (planMember == nullptr) return reader.File("not a plan file: no \"plan\" in it");
  if (!planMember->is_object()) return reader.At("plan", "not an object");
  const Json& plan = *planMember;

  PlanFile file = StartingPlanFile();
  CalculatorSettings& s = file.plan.settings;

  // The history first: the earliest year's lowest value is its first year.
  // A kestrum-cli result names it beside the plan.
  const Json* history = PlanReader::Member(plan, "history");
  std::string historyPointer = "plan.history";
  // The history inside the plan wins; only without one is the object beside it asked for a name,
  // and with neither the starting history stays.
  if (history == nullptr) {
    if (const Json* beside = PlanReader::Member(root, "history");
        beside != nullptr && beside->is_object()) {
      history = PlanReader::Member(*beside, "name");
      historyPointer = "history.name";
    }
  }
  if (history != nullptr) {
    std::optional<NamedHistory> named;
    if (history->is_string()) named = BuiltInNamed(history->get<std::string>());
    if (!named) {
      return reader.At(historyPointer, "not a built-in history (" +
                                           BuiltIn(BuiltInHistory::To1998).name + " or " +
                                           BuiltIn(BuiltInHistory::To2026).name + ")");
    }
    file.plan.history = std::move(*named);
  }
  s.m_historyFirstYear = file.plan.history->FirstYear();
  // Set even when the file names no history, so an absent earliestYear means the first year of the
  // history in use.
  s.m_earliestYear = s.m_historyFirstYear;

  if (auto refusal = reader.Number(plan, "initialFunds", false, s.m_initialFunds)) return *refusal;
  // Read into a local, so a withdrawalRate in the file is checked even when annualExpenses is
  // there and overrides it.
  double rate = s.m_withdrawalRate;
  if (auto refusal = reader.Number(plan, "withdrawalRate", false, rate)) return *refusal;
  const bool expensesGiven = PlanReader::Member(plan, "annualExpenses") != nullptr;
  if (auto refusal = reader.Number(plan, "annualExpenses", false, s.m_annualExpenses)) {
    return *refusal;
  }
  if (expensesGiven) {
    // The result is checked as well, because funds and expenses were each checked only by
    // themselves.
    s.m_withdrawalRate = RateFromExpenses(s.m_annualExpenses, s.m_initialFunds);
    if (!std::isfinite(s.m_withdrawalRate) || !(s.m_withdrawalRate > 0)) {
      return reader.At("plan.annualExpenses", "gives a withdrawal rate out of range");
    }
  } else {
    s.m_withdrawalRate = rate;
    // The rate is the file's or else the starting plan's: a file that gives only initialFunds gets
    // its expenses from the starting rate.
    s.m_annualExpenses = ExpensesFromRate(s.m_initialFunds, s.m_withdrawalRate);
    if (!std::isfinite(s.m_annualExpenses) || !(s.m_annualExpenses > 0)) {
      // Points at the rate when the file has one, else at the funds, the other figure the expenses
      // come from.
      return reader.At(
          PlanReader::Member(plan, "withdrawalRate") ? "plan.withdrawalRate" : "plan.initialFunds",
          "gives annual expenses out of range");
    }
  }
  if (auto refusal = reader.Number(plan, "bondYears", true, s.m_bondYears)) return *refusal;
  if (auto refusal = reader.Boolean(plan, "plan", "useMargin", s.m_useMargin)) return *refusal;
  if (auto refusal = reader.Number(plan, "marginPremium", true, s.m_marginPremium)) {
    return *refusal;
  }
  if (auto refusal = reader.Boolean(plan, "plan", "replenishBonds", file.plan.replenishBonds)) {
    return *refusal;
  }
  if (auto refusal = reader.Boolean(plan, "plan", "repayMargin", file.plan.repayMargin)) {
    return *refusal;
  }
  if (auto refusal = reader.Boolean(plan, "plan", "sellAtHigh", s.m_sellAtHigh)) return *refusal;
  if (const Json* earliest = PlanReader::Member(plan, "earliestYear")) {
    const std::optional<std::int64_t> year = WholeNumber(*earliest);
    if (!year) {
      return reader.At("plan.earliestYear",
                       earliest->is_number() ? "not a whole number" : "not a number");
    }
    // Measured against the history chosen above, so that has to be settled first; this bound and
    // the next keep the year within what the cast can hold.
    if (*year < s.m_historyFirstYear) {
      return reader.At("plan.earliestYear", "before " + std::to_string(s.m_historyFirstYear) +
                                                ", the history's first year");
    }
    if (*year > std::numeric_limits<std::int32_t>::max()) {
      return reader.At("plan.earliestYear", "out of range");
    }
    s.m_earliestYear = static_cast<std::int32_t>(*year);
  }
  if (const Json* flows = PlanReader::Member(plan, "flows")) {
    if (auto refusal = ReadFlows(reader, *flows, s.m_flows)) return *refusal;
  }
  if (auto refusal = reader.Number(plan, "fee", true, s.m_feePercent)) return *refusal;
  // Number has checked only the lower bound; a fee of 99.5 passes and 100 is refused.
  if (!(s.m_feePercent < 100)) return reader.At("plan.fee", "not below 100");
  if (const Json* locks = PlanReader::Member(plan, "locks")) {
    if (!locks->is_object()) return reader.At("plan.locks", "not an object");
    if (auto r = reader.Boolean(*locks, "plan.locks", "initialFunds", file.locks.initialFunds)) {
      return *r;
    }
    if (auto r =
            reader.Boolean(*locks, "plan.locks", "withdrawalRate", file.locks.withdrawalRate)) {
      return *r;
    }
    if (auto r =
            reader.Boolean(*locks, "plan.locks", "annualExpenses", file.locks.annualExpenses)) {
      return *r;
    }
  }
  return file;
}

// A number as kestrum-cli writes it: a whole number without a fraction.
Json NumberValue(double value) {
  // Below 2 to the 53rd a double holds whole numbers exactly and they fit the 64-bit integer, so
  // 40000.0 is written as 40000 and reads back as the same double. Larger whole numbers and
  // fractions, such as 0.5, stay floating point.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

PlanLocks StartingLocks() {
  // A calculator is started for this alone, so the Locks come from its own start-up and not from a
  // second list kept here. StartUp has to run before they are asked for.
  FieldHarness calculator;
  calculator.StartUp();
  return {calculator.IsFundsLocked(), calculator.IsRateLocked(), calculator.IsExpensesLocked()};
}

PlanFile StartingPlanFile() { return {StartingPlan(), StartingLocks()}; }

std::string PlanFileText(const PlanFile& file) {
  const CalculatorSettings& s = file.plan.settings;
  // The rate is written beside the expenses, but ParsePlanFile only checks it and works it out
  // again from the expenses.
  Json plan = {
      {"initialFunds", NumberValue(s.m_initialFunds)},
      {"withdrawalRate", NumberValue(s.m_withdrawalRate)},
      {"annualExpenses", NumberValue(s.m_annualExpenses)},
      {"bondYears", NumberValue(s.m_bondYears)},
      {"useMargin", s.m_useMargin},
      {"marginPremium", NumberValue(s.m_marginPremium)},
      {"replenishBonds", file.plan.replenishBonds},
      {"repayMargin", file.plan.repayMargin},
      {"sellAtHigh", s.m_sellAtHigh},
      {"earliestYear", s.m_earliestYear},
      {"locks",
       {{"initialFunds", file.locks.initialFunds},
        {"withdrawalRate", file.locks.withdrawalRate},
        {"annualExpenses", file.locks.annualExpenses}}},
  };
  // As kestrum-cli's JSON has them: only in a plan that has them.
  if (!s.m_flows.empty() || s.m_feePercent != 0) {
    // Both keys are written when either is needed, so a plan with only a fee has an empty flows
    // array.
    Json flows = Json::array();
    for (const Flow& f : s.m_flows) {
      // A flow without a last year is written with null, which ReadFlows takes as no last year.
      flows.push_back({{"amount", NumberValue(f.amount)},
                       {"firstYear", f.firstYear},
                       {"lastYear", f.lastYear ? Json(*f.lastYear) : Json(nullptr)},
                       {"growth", GrowthWord(f.growth)},
                       {"name", f.name}});
    }
    plan["flows"] = flows;
    plan["fee"] = NumberValue(s.m_feePercent);
  }
  const MarketHistory* history = &*file.plan.history;
  // Compares addresses, not names: only a plan that holds the built-in object itself names it, so
  // a user's history that happens to share the name is not mistaken for it.
  if (history == &History1871To1998() || history == &History1871To2026()) {
    plan["history"] = file.plan.history.name;
  }
  const Json document = {{"kestrum", kFormatName}, {"version", kVersion}, {"plan", plan}};
  // Every text in it is the program's own UTF-8; a stray byte would be
  // replaced rather than stop the program.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Checked<PlanFile> ParsePlanFile(std::string_view text, std::string_view fileName) {
  if (text.size() > kMaxPlanFileBytes) {
    return Refusal{
        std::string(fileName) + ": larger than 1 MiB; a plan file is a few hundred bytes",
        "--plan"};
  }
  // Declared ahead of the parser and the iterators that point at it. The library advances its own
  // copies of the iterators, and the parser sees each step here.
  std::size_t reached = 0;
  PlacingParser parser(text, &reached);
  const CountingIterator first(text.data(), &reached);
  const CountingIterator last(text.data() + text.size(), &reached);
  // False covers both the library's syntax errors and the parser's own refusals, such as a
  // repeated key; further text after the document is a syntax error too.
  if (!Json::sax_parse(first, last, &parser)) {
    std::string message = std::string(fileName) + ":" + Place(text, parser.ErrorOffset()) + ": ";
    if (parser.ErrorPointer()) message += KeyName(*parser.ErrorPointer()) + ": ";
    return Refusal{message + parser.ErrorReason(), "--plan"};
  }
  return ReadPlan(parser.Result(), text, fileName);
}

Checked<PlanFile> ReadPlanFile(const std::string& path) {
  std::variant<std::string, ReadFailure> read = ReadFileWithin(path, kMaxPlanFileBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) {
    return Refusal{path + ": " + failure->reason, "--plan"};
  }
  return ParsePlanFile(std::get<std::string>(read), path);
}

Checked<PlanFile> ResolvePlanFile(const PlanRequest& request) {
  // The request's options go over the plan and not over the Locks, which pass through as the file
  // or the start-up gave them.
  PlanFile file = StartingPlanFile();
  if (request.planFile) {
    Checked<PlanFile> read = ReadPlanFile(*request.planFile);
    if (auto* refusal = std::get_if<Refusal>(&read)) return *refusal;
    file = std::move(std::get<PlanFile>(read));
  }
  // The plan is moved out here and put back below; in between, file holds a moved-from plan, so a
  // refusal returns without using it.
  Checked<Plan> plan = ResolvePlanOver(std::move(file.plan), request);
  if (auto* refusal = std::get_if<Refusal>(&plan)) return *refusal;
  file.plan = std::move(std::get<Plan>(plan));
  return file;
}

}  // namespace kestrum
