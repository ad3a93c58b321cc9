// Rule tables of many inputs: a flat model of 30 or 300 criteria (a first
// draft, without a function) and one of 14 criteria with a function go on
// in chunks of columns. On A4 portrait and landscape no text lies off the
// printable area or over another; as text 40, 80 and 132 characters wide
// no line is longer than the width and no text runs past its column. Every
// chunk shows the rule numbers (or, without them, the results), the
// weights row goes with its inputs, and "<undefined>" stands once, on one
// line. Value ranges of a long word and a value that starts with digits
// wrap in their column.
#include <map>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "reports/tests/ChartFixture.h"
#include "reports/tests/PrintedPages.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/ReportTestKit.h"

namespace mivo {
namespace {

using namespace testing;

// The rules entered in the model with a function (from 0): shown as
// 100, 779 and 16383, numbers that no heading holds; their results are
// the three values in turn.
const int EnteredRules[] = {99, 778, 16382};

// A top attribute "Overall" over `inputs` criteria "Criterion n" of two
// values; with a function, its rules above entered and shown alone, the
// weights under the headings.
std::unique_ptr<TMivoModel> FlatModel(int inputs, bool withFunction, bool showNumbers) {
    auto model = std::make_unique<TMivoModel>();
    TMivoAttribute* top = AddAttribute(model->Root(), "Overall", {"reject", "consider", "accept"});
    for (int i = 1; i <= inputs; ++i) AddAttribute(top, "Criterion " + std::to_string(i), {"no", "yes"});
    model->Settings.ShowNum = showNumbers;
    model->Settings.ShowWeights = true;
    model->Settings.ComplexRules = false;
    model->Settings.EnteredOnly = true;
    if (withFunction) {
        TMivoFunction* function = top->CreateFunction();
        for (int rule : EnteredRules) {
            function->SetRuleValue(rule, rule % 3);
            function->SetRuleEntered(rule, true);
        }
    }
    return model;
}

std::unique_ptr<TReport> RuleTables(TMivoModel& model) {
    TValueSet parts;
    parts.set(rpRuleTables);
    return BuildModelReport(&model, parts, ReportFont(), ReportPen());
}

// The words of a line (rules drawn under a row's texts count as blanks).
std::vector<std::string> Tokens(std::string line) {
    const std::string rule = "\u2500";
    for (auto at = line.find(rule); at != std::string::npos; at = line.find(rule, at)) line.replace(at, rule.size(), " ");
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

struct TModelCase {
    const char* label;
    int inputs;
    bool function;
    bool numbers;
};

const TModelCase Cases[] = {
    {"30 criteria, no function", 30, false, true},
    {"300 criteria, no function", 300, false, false},
    {"14 criteria with a function and rule numbers", 14, true, true},
    {"14 criteria with a function, no rule numbers", 14, true, false},
};

class WideRules : public ::testing::Test {
protected:
    WideRules() : scope_(&host) {}
    StubHost host;

private:
    HostScope scope_;
};

TEST_F(WideRules, OnPaperNothingLiesOffThePrintableAreaOrOverAnotherText) {
    for (const TModelCase& c : Cases) {
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (landscape ? ", landscape" : ", portrait"));
            auto model = FlatModel(c.inputs, c.function, c.numbers);
            auto report = RuleTables(*model);
            report->PageOrientation = landscape ? 1 : 0;
            const auto pages = PrintedPages(*report);
            ExpectInsidePrintableArea(pages, landscape);
            ExpectNoOverprint(pages);

            std::map<std::string, int> count;
            std::set<std::pair<std::size_t, std::int32_t>> weightRows;  // page, top
            int weights = 0, values = 0;
            for (std::size_t p = 0; p < pages.size(); ++p)
                for (const TDrawnText& t : pages[p]) {
                    ++count[t.Text];
                    if (t.Text.ends_with("%")) {
                        ++weights;
                        weightRows.emplace(p, t.Top);
                    }
                    if (t.Text == "no" || t.Text == "yes") ++values;
                }
            if (!c.function) {
                EXPECT_EQ(count["<undefined>"], 1);
                continue;
            }
            // Each input's weight once, each rule's inputs once.
            EXPECT_EQ(weights, c.inputs);
            EXPECT_EQ(values, c.inputs * std::ssize(EnteredRules));
            // One weights row a chunk; each chunk shows the rule numbers,
            // or the results.
            const int chunks = static_cast<int>(weightRows.size());
            if (!landscape) {
                EXPECT_GE(chunks, 2);
            }
            if (c.numbers) {
                for (const char* number : {"100", "779", "16383"}) EXPECT_EQ(count[number], chunks) << number;
            } else {
                EXPECT_EQ(count["reject"] + count["consider"] + count["accept"], chunks * std::ssize(EnteredRules));
            }
        }
    }
}

TEST_F(WideRules, AsTextNoLineIsWiderThanThePageAndEveryChunkCanBeMatchedToTheRules) {
    for (const TModelCase& c : Cases) {
        auto model = FlatModel(c.inputs, c.function, c.numbers);
        auto report = RuleTables(*model);
        for (int width : {40, 80, 132}) {
            SCOPED_TRACE(std::string(c.label) + ", width " + std::to_string(width));
            TCheckedTextFormatter formatter(*report, {0, 0}, {width, 0});
            formatter.Run();
            const std::vector<std::string> lines = Lines(formatter.ToText());
            for (const std::string& line : lines) EXPECT_LE(DisplayColumns(line), width) << line;
            for (std::size_t i = 0; i < formatter.Overruns.size() && i < 3; ++i) ADD_FAILURE() << formatter.Overruns[i];

            int undefined = 0, weightLines = 0, weights = 0, values = 0;
            std::map<std::string, int> firstTokens, lastTokens;
            for (const std::string& line : lines) {
                const std::vector<std::string> tokens = Tokens(line);
                if (tokens.empty()) continue;
                if (line.find("<undefined>") != std::string::npos) ++undefined;
                int percent = 0;
                for (const std::string& t : tokens) {
                    percent += t.ends_with("%");
                    values += t == "no" || t == "yes";
                }
                weights += percent;
                weightLines += percent > 0;
                ++firstTokens[tokens.front()];
                ++lastTokens[tokens.back()];
            }
            if (!c.function) {
                EXPECT_EQ(undefined, 1);
                continue;
            }
            EXPECT_EQ(weights, c.inputs);
            EXPECT_EQ(values, c.inputs * std::ssize(EnteredRules));
            // One weights line a chunk, right under its headings.
            const int chunks = weightLines;
            if (width < 132) {
                EXPECT_GE(chunks, 2);
            }
            if (c.numbers) {
                for (const char* number : {"100", "779", "16383"}) EXPECT_EQ(firstTokens[number], chunks) << number;
            } else {
                // Every row of every chunk ends with the rule's result.
                EXPECT_EQ(lastTokens["reject"] + lastTokens["consider"] + lastTokens["accept"],
                          chunks * std::ssize(EnteredRules));
            }
        }
    }
}

// Results that are ranges of a long one-word value and one that starts
// with digits ("03 per annum"): the range wraps in its column, every
// input value stays whole and no line is wider than the page.
TEST_F(WideRules, ARangeOfALongWordAndADigitLedValueWrapsInItsColumn) {
    const std::string word = "Stellvertreterpraesidentenueberpraesidenten";
    TMivoModel model;
    TMivoAttribute* top = AddAttribute(model.Root(), "Result", {"bad", word, "03 per annum", "good"});
    for (int i = 1; i <= 5; ++i) AddAttribute(top, "Input " + std::to_string(i), {"low", "medium", "high"});
    model.Settings.ShowNum = true;
    model.Settings.ComplexRules = false;
    model.Settings.EnteredOnly = true;
    TMivoFunction* function = top->CreateFunction();
    const int rules[] = {0, 121, 242};
    for (int rule : rules) {
        function->SetRuleLow(rule, 1);
        function->SetRuleHigh(rule, 2);
        function->SetRuleEntered(rule, true);
    }
    auto report = RuleTables(model);
    for (int width : {40, 80}) {
        SCOPED_TRACE(width);
        TCheckedTextFormatter formatter(*report, {0, 0}, {width, 0});
        formatter.Run();
        int values = 0;
        std::string shown;
        for (const std::string& line : Lines(formatter.ToText())) {
            EXPECT_LE(DisplayColumns(line), width) << line;
            for (const std::string& t : Tokens(line)) {
                values += t == "low" || t == "medium" || t == "high";
                shown += t;
            }
        }
        EXPECT_TRUE(formatter.Overruns.empty()) << formatter.Overruns.front();
        EXPECT_EQ(values, 5 * std::ssize(rules));
        // Each range whole, in order, its long word wrapped where it must.
        std::size_t at = 0;
        for (int i = 0; i < std::ssize(rules); ++i) {
            at = shown.find("Stellvertreter", at);
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(shown.find(":03perannum", at), at + word.size()) << shown.substr(at, 80);
            ++at;
        }
    }
}

// The rules report of the function, as the rule editor prints it, goes on
// in chunks too; without a width (tab-delimited text) it stays whole.
TEST_F(WideRules, TheRulesReportGoesOnInChunksAndTabTextStaysWhole) {
    auto model = FlatModel(14, true, true);
    TMivoAttribute* top = model->Root()->Inputs(0);
    auto report = BuildFunctionRulesReport(model.get(), top->Funct(), top, ReportPen(), ReportFont());
    ASSERT_NE(report, nullptr);
    for (const std::string& line : Lines(AsText(*report, {40, 0}))) EXPECT_LE(DisplayColumns(line), 40) << line;
    const std::vector<std::string> rows = Lines(AsData(*report));
    int ruleRows = 0;
    for (const std::string& row : rows)
        if (row.starts_with("100\t") || row.starts_with("779\t") || row.starts_with("16383\t")) {
            ++ruleRows;
            EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 15) << row;
        }
    EXPECT_EQ(ruleRows, 3);
}

}  // namespace
}  // namespace mivo
