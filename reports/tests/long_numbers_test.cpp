// Long numbers inside names (order codes, account numbers, hundreds of
// digits) are ordinary words to the layout: they break where a line is too
// short for them, and the column of names keeps its share of the width so
// that the option columns keep theirs. Short numbers and "value:count"
// items stay whole.
#include <string>

#include <gtest/gtest.h>

#include "reports/DisplayWidth.h"
#include "reports/LineBreaks.h"
#include "reports/tests/LongNameModels.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/ReportTestKit.h"

namespace mivo {
namespace {

using namespace longnames;
using namespace testing;

TEST(LongNumbers, OnlyShortNumbersAndValueCountsAreUnbreakable) {
    struct Case {
        std::u32string piece;
        bool whole;
    } cases[] = {
        {U"210", true},
        {U"27/729,", true},
        {U"-12.50%", true},
        {U"excellent:210;", true},
        {U"4711-0815-20", true},
        {U"DE89370400440532013000", false},                 // an IBAN
        {U"4711081520209876543210123", false},              // an order code
        {std::u32string(300, U'7'), false},
        {U"high", false},
        {U"v1.2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUnbreakableItem(c.piece), c.whole) << EncodeCodePoints(c.piece);
}

TEST(LongNumbers, NamesWithLongNumbersKeepTheNameColumnAtItsShare) {
    StubHost host;
    HostScope scope(&host);
    auto model = LongNameModel({TScript::Latin, 20, 3, 2, 0, 8, ""});
    const std::size_t digits[] = {22, 34, 60, 300};
    std::size_t k = 0;
    for (TMivoAttribute* attribute : model->Attributes()) {
        std::string number;
        for (std::size_t d = 0; d < digits[k % std::size(digits)]; ++d) number += static_cast<char>('0' + (d * 7 + k) % 10);
        attribute->SetName("Order " + number + " " + std::to_string(++k));
    }
    TValueSet parts;
    parts.set(rpEvaluationResults);
    auto report = BuildModelReport(model.get(), parts, ReportFont(), ReportPen());
    const std::string text = AsText(*report, {80, 0});
    std::size_t headings = 0;
    for (const std::string& row : Lines(text)) {
        EXPECT_LE(DisplayColumns(row), 80) << row;
        const auto at = row.find("Option 1");
        if (at == std::string::npos) continue;
        ++headings;
        // The names take at most half of the 80 columns, and the blank
        // before the first option.
        EXPECT_LE(DisplayColumns(row.substr(0, at)), 41) << row;
    }
    EXPECT_GE(headings, 1u);
    // Every name is there, its number broken over lines where it must.
    std::string joined;
    for (char c : text)
        if (c >= '0' && c <= '9') joined += c;
    EXPECT_NE(joined.find(std::string(model->Attributes().back()->GetName()).substr(6, 60)), std::string::npos);
}

}  // namespace
}  // namespace mivo
