// The Rule tables part of a model whose function has 20 two-valued inputs
// (the largest table a model holds), shown as compact rules: three rows,
// "yes when input 1 or input 2 is yes", built without walking the boxes of
// the table one by one.
#include <string>

#include <gtest/gtest.h>

#include "model/MivoFunction.h"
#include "model/MivoModel.h"
#include "reports/MivoRpt.h"
#include "reports/tests/ChartFixture.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/ReportTestKit.h"

namespace mivo {
namespace {

using namespace testing;

TEST(CompactRuleTables, TwentyInputsYesWhenOneOfTwoIsYesPrintThreeRules) {
    StubHost host;
    HostScope scope(&host);
    TMivoModel model;
    TMivoAttribute* top = AddAttribute(model.Root(), "Overall", {"no", "yes"});
    for (int i = 1; i <= 20; ++i) AddAttribute(top, "C" + std::to_string(i), {"no", "yes"});
    model.Settings.ComplexRules = true;
    model.Settings.ShowNum = true;
    TMivoFunction* function = top->CreateFunction();
    for (int r = 0; r < function->RuleCount(); ++r) {
        function->SetRuleValue(r, function->ArgValue(0, r) == 1 || function->ArgValue(1, r) == 1 ? 1 : 0);
        function->SetRuleEntered(r, true);
    }
    TValueSet parts;
    parts.set(rpRuleTables);
    auto report = BuildModelReport(&model, parts, ReportFont(), ReportPen());
    ASSERT_NE(report, nullptr);
    // Natural widths: one line per rule, its number first.
    std::vector<std::string> rules;
    for (const std::string& line : Lines(AsText(*report, {0, 0}))) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '1' && line[first] <= '9') rules.push_back(line.substr(first));
    }
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].substr(0, 1), "1");
    EXPECT_EQ(rules[2].substr(0, 1), "3");
    // "no" when neither is, then "yes" for each of the two.
    EXPECT_NE(rules[0].find("no"), std::string::npos);
    EXPECT_NE(rules[2].find("yes"), std::string::npos);
}

}  // namespace
}  // namespace mivo
