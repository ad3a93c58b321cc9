// Every page of a table names its columns: a table that goes on to another
// page shows its heading rows again at the top of it (the option names of
// a chunk of the evaluation results and of the comparison, the input names
// and weights of a rule table), on printed pages and on paged text, in the
// same lines as on its first page; a heading never stands alone at the
// foot of a page. And a rule table of a few inputs with long names stays
// one block, its headings wrapped at words.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/CodePage.h"
#include "model/MivoFunction.h"
#include "reports/DisplayWidth.h"
#include "reports/tests/PrintedPages.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/ReportTestKit.h"

namespace mivo {
namespace {

using namespace testing;

// Two digits: "07".
std::string Number(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// 10 aggregates of 19 basic attributes each below one top attribute (201
// attributes) and 12 options; value "vNN" of every basic attribute is
// option NN's, so that a value tells its column.
std::unique_ptr<TMivoModel> ManyAttributesModel(int options = 12) {
    auto model = std::make_unique<TMivoModel>();
    auto scale = [&] {
        auto s = std::make_unique<TMivoDiscreteScale>();
        for (int o = 1; o <= options; ++o) s->AddValue("v" + Number(o));
        s->DefaultBounds();
        return s;
    };
    auto top = std::make_unique<TMivoAttribute>("Overall");
    top->SetScale(scale());
    TMivoAttribute* root = model->Root()->AddInput(std::move(top));
    for (int a = 1; a <= 10; ++a) {
        auto aggregate = std::make_unique<TMivoAttribute>("Group " + std::to_string(a));
        aggregate->SetScale(scale());
        TMivoAttribute* group = root->AddInput(std::move(aggregate));
        for (int b = 1; b <= 19; ++b) {
            auto basic = std::make_unique<TMivoAttribute>("Item " + std::to_string(a) + "." + std::to_string(b));
            basic->SetScale(scale());
            group->AddInput(std::move(basic));
        }
    }
    for (int o = 1; o <= options; ++o) model->AddOption("Opt" + Number(o));
    for (TMivoAttribute* attribute : model->Attributes())
        if (attribute->InpCount() == 0)
            for (int o = 0; o < options; ++o) attribute->SetOptValueIndex(o, o);
    model->Reevaluate();
    return model;
}

// A text item on a page: where it starts (column or x), its row (or y),
// and its text.
struct TItem {
    std::int32_t Left;
    std::int32_t Top;
    std::string Text;
};
using TPageItems = std::vector<TItem>;

// A row with its rules (runs of box-drawing lines, drawn along the foot of
// a heading row) turned into blanks.
std::string WithoutRules(std::string row) {
    for (const std::string rule : {"\u2500", "\u2550"})
        for (std::size_t at = row.find(rule); at != std::string::npos; at = row.find(rule, at))
            row.replace(at, rule.size(), " ");
    return row;
}

// The blank-separated words of every row of each text page (rules left
// out).
std::vector<TPageItems> TextPages(TReport& report, TPoint size) {
    TTextFormatter formatter(report, {0, 0}, size);
    formatter.Run();
    std::vector<TPageItems> pages;
    for (int p = 1; p <= formatter.PageCount(); ++p) {
        const TTextPage& page = formatter.GetPage(p);
        TPageItems items;
        for (int r = 0; r < page.RowCount(); ++r) {
            const std::string row = WithoutRules(page.Row(r));
            for (std::size_t at = row.find_first_not_of(' '); at != std::string::npos;
                 at = row.find_first_not_of(' ', at)) {
                const std::size_t end = std::min(row.find(' ', at), row.size());
                items.push_back({static_cast<std::int32_t>(at), r, row.substr(at, end - at)});
                at = end;
            }
        }
        pages.push_back(std::move(items));
    }
    return pages;
}

std::vector<TPageItems> PaperPages(TReport& report) {
    std::vector<TPageItems> pages;
    for (const auto& page : PrintedPages(report)) {
        TPageItems items;
        for (const TDrawnText& text : page) items.push_back({text.Left, text.Top, text.Text});
        pages.push_back(std::move(items));
    }
    return pages;
}

// Every value "vNN" on a page stands below the name "OptNN" on that page.
// Returns how many pages after the first of their table showed values.
int ExpectEveryValueUnderItsOptionName(const std::vector<TPageItems>& pages, const std::string& label) {
    int continued = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::map<std::string, std::int32_t> headings;  // name -> its top
        for (const TItem& item : pages[p])
            if (item.Text.starts_with("Opt") && !headings.contains(item.Text)) headings[item.Text] = item.Top;
        bool values = false;
        bool sectionHeading = false;
        for (const TItem& item : pages[p]) {
            sectionHeading = sectionHeading || item.Text == "Evaluation" || item.Text == "Comparison";
            if (item.Text.size() != 3 || item.Text[0] != 'v') continue;
            values = true;
            const std::string name = "Opt" + item.Text.substr(1);
            const auto heading = headings.find(name);
            if (heading == headings.end()) {
                ADD_FAILURE() << label << ", page " << p + 1 << ": " << item.Text << " without " << name;
                return continued;
            }
            EXPECT_LT(heading->second, item.Top) << label << ", page " << p + 1 << ": " << name;
        }
        if (values && !sectionHeading) ++continued;
    }
    return continued;
}

// A page holds no table heading without a row below it: every page that
// shows option names shows values too.
void ExpectNoPageOfHeadingsAlone(const std::vector<TPageItems>& pages, const std::string& label) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const bool names = std::ranges::any_of(pages[p], [](const TItem& i) { return i.Text.starts_with("Opt"); });
        const bool values =
            std::ranges::any_of(pages[p], [](const TItem& i) { return i.Text.size() == 3 && i.Text[0] == 'v'; });
        EXPECT_TRUE(!names || values) << label << ": page " << p + 1 << " holds option names only";
    }
}

class RepeatedHeadings : public ::testing::Test {
protected:
    RepeatedHeadings() : scope_(&host_) {}

private:
    StubHost host_;
    HostScope scope_;
};

TEST_F(RepeatedHeadings, EvaluationAndComparisonNameTheirOptionsOnEveryPage) {
    auto model = ManyAttributesModel();
    TValueSet parts;
    parts.set(rpEvaluationResults);
    std::vector<int> compared(12);
    for (int o = 0; o < 12; ++o) compared[static_cast<std::size_t>(o)] = o;
    struct {
        const char* label;
        std::unique_ptr<TReport> report;
    } reports[] = {{"evaluation", BuildModelReport(model.get(), parts, ReportFont(), ReportPen())},
                   {"comparison", BuildComparisonReport(model.get(), compared, ReportFont(), ReportPen())}};
    for (auto& [label, report] : reports) {
        SCOPED_TRACE(label);
        const auto paper = PaperPages(*report);
        EXPECT_GT(ExpectEveryValueUnderItsOptionName(paper, std::string(label) + " on A4"), 0);
        ExpectNoPageOfHeadingsAlone(paper, std::string(label) + " on A4");
        ExpectInsidePrintableArea(PrintedPages(*report));
        for (TPoint size : {TPoint{80, 60}, TPoint{132, 40}}) {
            const std::string at = std::string(label) + " at " + std::to_string(size.X) + "x" + std::to_string(size.Y);
            const auto text = TextPages(*report, size);
            EXPECT_GT(ExpectEveryValueUnderItsOptionName(text, at), 0) << at;
            ExpectNoPageOfHeadingsAlone(text, at);
            for (const TPageItems& page : text) {
                std::int32_t rows = 0;
                for (const TItem& item : page) rows = std::max(rows, item.Top + 1);
                EXPECT_LE(rows, size.Y) << at;
            }
        }
    }
}

TEST_F(RepeatedHeadings, UnpagedTextShowsEachHeadingOnce) {
    auto model = ManyAttributesModel();
    TValueSet parts;
    parts.set(rpEvaluationResults);
    auto report = BuildModelReport(model.get(), parts, ReportFont(), ReportPen());
    const auto pages = TextPages(*report, {80, 0});
    ASSERT_EQ(pages.size(), 1u);
    std::map<std::string, int> names;
    for (const TItem& item : pages.front())
        if (item.Text.starts_with("Opt")) ++names[item.Text];
    EXPECT_EQ(names.size(), 12u);
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
}

// A repeated heading takes the lines of the first page: the rows of the
// heading on a later page are those of the first, one for one.
TEST_F(RepeatedHeadings, ARepeatedHeadingWrapsAsOnItsFirstPage) {
    auto model = ManyAttributesModel(3);
    for (int o = 0; o < 3; ++o)
        model->SetOptionName(o, "A long option name number " + std::to_string(o + 1) + " that wraps in its column");
    TValueSet parts;
    parts.set(rpEvaluationResults);
    auto report = BuildModelReport(model.get(), parts, ReportFont(), ReportPen());
    TTextFormatter formatter(*report, {0, 0}, {50, 40});
    formatter.Run();
    ASSERT_GE(formatter.PageCount(), 3);
    // The heading: the rows from the first that holds "A long" down to the
    // rule below it.
    auto heading = [&](int p) {
        const TTextPage& page = formatter.GetPage(p);
        std::vector<std::string> rows;
        for (int r = 0; r < page.RowCount(); ++r) {
            const std::string row = page.Row(r);
            if (rows.empty() && row.find("A long") == std::string::npos) continue;
            rows.push_back(row);
            if (row.find("\u2500") != std::string::npos) break;
        }
        return rows;
    };
    // Each option is a chunk of its own at this width; every page of a
    // chunk shows the heading of its first page.
    std::map<std::string, std::vector<std::string>> firstOfChunk;  // by its first row
    int continued = 0;
    for (int p = 1; p <= formatter.PageCount(); ++p) {
        const std::vector<std::string> rows = heading(p);
        ASSERT_GE(rows.size(), 2u) << "page " << p << ": the name wraps";
        const auto [first, inserted] = firstOfChunk.try_emplace(rows.front(), rows);
        if (!inserted) {
            EXPECT_EQ(rows, first->second) << "page " << p;
            ++continued;
        }
    }
    EXPECT_EQ(firstOfChunk.size(), 3u);
    EXPECT_GT(continued, 0);
}

// A model whose top attribute has `inputs` basic inputs of two values
// ("lo", "hi"), named by `names`, each rule's value the larger of its
// inputs' first two.
std::unique_ptr<TMivoModel> RuleModel(const std::vector<std::string>& names, const std::string& result) {
    auto model = std::make_unique<TMivoModel>();
    auto scale = [] {
        auto s = std::make_unique<TMivoDiscreteScale>();
        s->AddValue("lo");
        s->AddValue("hi");
        s->DefaultBounds();
        return s;
    };
    auto top = std::make_unique<TMivoAttribute>(result);
    top->SetScale(scale());
    TMivoAttribute* aggregate = model->Root()->AddInput(std::move(top));
    for (const std::string& name : names) {
        auto input = std::make_unique<TMivoAttribute>(name);
        input->SetScale(scale());
        aggregate->AddInput(std::move(input));
    }
    TMivoFunction* function = aggregate->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, std::max(function->ArgValue(0, r), function->ArgValue(1, r)));
        function->SetRuleEntered(r, true);
    }
    model->Reevaluate();
    return model;
}

std::unique_ptr<TReport> RuleTablesReport(TMivoModel& model) {
    TValueSet parts;
    parts.set(rpRuleTables);
    return BuildModelReport(&model, parts, ReportFont(), ReportPen());
}

TEST_F(RepeatedHeadings, ARuleTableOverSeveralPagesNamesItsInputsAndWeightsOnEach) {
    std::vector<std::string> names;
    for (int i = 1; i <= 7; ++i) names.push_back("In" + std::to_string(i));
    auto model = RuleModel(names, "Result");
    model->Settings.ComplexRules = false;
    auto report = RuleTablesReport(*model);
    const auto check = [&](const std::vector<TPageItems>& pages, const std::string& label) {
        ASSERT_GE(pages.size(), 2u) << label;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::set<std::string> shown;
            bool values = false;
            for (const TItem& item : pages[p]) {
                shown.insert(item.Text);
                values = values || item.Text == "lo" || item.Text == "hi";
            }
            if (!values) continue;
            for (const std::string& name : names) EXPECT_TRUE(shown.contains(name)) << label << " page " << p + 1;
            EXPECT_TRUE(shown.contains("Result")) << label << " page " << p + 1;
            // The weights row: the first two inputs carry the weight.
            EXPECT_TRUE(std::ranges::any_of(shown, [](const std::string& t) { return t.ends_with("%"); }))
                << label << " page " << p + 1;
        }
    };
    check(PaperPages(*report), "A4");
    check(TextPages(*report, {80, 60}), "80x60");
}

// Names of 40 to 110 characters in one script.
std::string LongName(const std::vector<std::string>& words, std::size_t length, int number) {
    std::string name = "N" + std::to_string(number);
    for (std::size_t w = static_cast<std::size_t>(number); CodePointCount(name) < length; ++w)
        name += " " + words[w % words.size()];
    return name;
}

TEST_F(RepeatedHeadings, ARuleTableOfThreeLongNamedInputsStaysOneBlock) {
    const std::vector<std::vector<std::string>> scripts = {
        {"تقييم", "جودة", "السكن", "في", "المنطقة", "المحيطة", "بالميناء", "القديم"},
        {"הערכת", "איכות", "המגורים", "באזור", "הנמל", "הישן", "של", "העיר"},
        {"Assessment", "of", "the", "housing", "quality", "around", "the", "harbour"}};
    for (const auto& words : scripts) {
        SCOPED_TRACE(words.front());
        auto model = RuleModel({LongName(words, 40, 1), LongName(words, 75, 2), LongName(words, 110, 3)},
                               LongName(words, 60, 4));
        model->Settings.ComplexRules = false;
        for (bool numbers : {true, false}) {
            model->Settings.ShowNum = numbers;
            auto report = RuleTablesReport(*model);
            // One block: every line of values shows all four columns (three
            // inputs and the result), and there are as many as rules.
            auto expectOneBlock = [](const std::vector<TPageItems>& pages, const std::string& label) {
                int lines = 0;
                for (const TPageItems& page : pages) {
                    std::map<std::int32_t, int> values;  // by row
                    for (const TItem& item : page)
                        if (item.Text == "lo" || item.Text == "hi") ++values[item.Top];
                    for (const auto& [row, count] : values) {
                        EXPECT_EQ(count, 4) << label << ": a line of " << count << " values";
                        ++lines;
                    }
                }
                EXPECT_EQ(lines, 8) << label;
            };
            expectOneBlock(PaperPages(*report), "A4");
            const auto text = TextPages(*report, {80, 0});
            expectOneBlock(text, "80 columns");
            // No word of a heading was cut: every word shown is one of
            // the names' words, a value, a number or a rule.
            auto whole = [&](const std::string& t) {
                return std::ranges::find(words, t) != words.end() || (t.size() == 2 && t[0] == 'N') || t == "lo" ||
                       t == "hi" || t == "Mivo" || t == "Page" || t == "Tables" || t.ends_with(".mvo") ||
                       t.find_first_not_of("0123456789:.%") == std::string::npos || t.starts_with("\u2500") ||
                       t.starts_with("\u2550");
            };
            for (const TPageItems& page : text)
                for (const TItem& item : page) EXPECT_TRUE(whole(item.Text)) << item.Text;
        }
    }
}

}  // namespace
}  // namespace mivo
