// Plain text reports of Hindi and Thai names, measured as terminals, less
// and column measure them (the C library's wcwidth): a Devanagari vowel
// sign or Thai SARA AM is a spacing mark and takes a column of its own, so
// no line runs wider than its page and the columns after a name line up.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/MivoAttribute.h"
#include "model/MivoModel.h"
#include "reports/DisplayWidth.h"
#include "reports/MivoRpt.h"
#include "reports/TextFormatter.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/ReportTestKit.h"

namespace mivo {
namespace {

using namespace testing;

// The C library's character type in a UTF-8 locale while it lives.
class TUtf8Locale {
public:
    TUtf8Locale() {
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        old_ = old ? old : "C";
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (std::setlocale(LC_CTYPE, name)) {
                on_ = true;
                break;
            }
    }
    ~TUtf8Locale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    TUtf8Locale(const TUtf8Locale&) = delete;
    TUtf8Locale& operator=(const TUtf8Locale&) = delete;

    bool On() const { return on_; }

private:
    std::string old_;
    bool on_ = false;
};

// The columns of a UTF-8 text by wcswidth; -1 when it holds a character
// the library does not print.
int Wcswidth(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const std::size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
    if (n == static_cast<std::size_t>(-1)) return -1;
    wide.resize(n);
    return ::wcswidth(wide.c_str(), wide.size());
}

// Names with vowel signs (spacing marks), viramas and nasal signs (marks
// that do not space): मूल्य price, गुणवत्ता quality, किराया rent, सुविधा
// facility, स्थान place; Thai without blanks: ราคาน้ำ water price,
// คุณภาพ quality, ทำเลที่ตั้ง location, ความปลอดภัย safety,
// สิ่งอำนวยความสะดวก amenities.
const std::vector<std::string> HindiNames = {
    "मूल्य", "गुणवत्ता और किराया", "सुविधा", "स्थान की सुविधा", "किराया मूल्य",
};
const std::vector<std::string> ThaiNames = {
    "ราคาน้ำ", "คุณภาพ", "ทำเลที่ตั้ง", "ความปลอดภัย", "สิ่งอำนวยความสะดวก",
};

TEST(TextWidths, SpacingMarksTakeAColumnAsWcwidthCountsThem) {
    const TUtf8Locale locale;
    if (!locale.On()) GTEST_SKIP() << "no UTF-8 locale for the C library's wcwidth";
    std::vector<std::string> words;
    for (const auto* names : {&HindiNames, &ThaiNames})
        for (const std::string& name : *names) words.push_back(name);
    // Emoji and marks that do not space keep their counts.
    for (const char* text : {"\xE0\xA4\x95\xE0\xA4\xBF", "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3", "e\xCC\x81",
                             "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"})
        words.push_back(text);
    for (const std::string& word : words) EXPECT_EQ(DisplayColumns(word), Wcswidth(word)) << word;
    EXPECT_EQ(DisplayColumns("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"), 2);  // 👩‍💻 stays two
}

TEST(TextWidths, ALetterWithASpacingMarkFillsTwoColumnsOfATextPage) {
    const std::string ki = "\xE0\xA4\x95\xE0\xA4\xBF";  // कि
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::string>> writes;
        std::string row;
    } cases[] = {
        {"the next text after both columns", {{0, ki}, {2, "|"}}, ki + "|"},
        {"over its second column", {{0, ki + "z"}, {1, "b"}}, " bz"},
        {"cut off at the row's end", {{3, ki}}, ""},
    };
    for (const Case& c : cases) {
        TTextPage page(4);
        for (const auto& [column, text] : c.writes) page.WriteAt(TRect{column, 0, column, 0}, text);
        page.TrimLines();
        EXPECT_EQ(page.Row(0), c.row) << c.what;
    }
}

class TextWidthsOfAReport : public ::testing::Test {
protected:
    void SetUp() override {
        model = LoadFixtureModel();
        int i = 0;
        for (TMivoAttribute* attribute : model->Attributes()) {
            // Hindi names of four of the phrases (wrapped in a column of 40),
            // Thai names of one.
            const auto at = [&](const std::vector<std::string>& names, int k) {
                return names[static_cast<std::size_t>(k) % names.size()];
            };
            if (i % 2 == 0)
                given.push_back(at(HindiNames, i) + " " + at(HindiNames, i + 1) + " " + at(HindiNames, i + 2) + " " +
                                at(HindiNames, i + 3) + std::to_string(i));
            else
                given.push_back(at(ThaiNames, i / 2) + std::to_string(i));
            attribute->SetName(given.back());
            attribute->SetDescription("described");
            ++i;
        }
        for (int o = 0; o < static_cast<int>(model->Options().size()); ++o)
            model->SetOptionName(o, (o % 2 == 0 ? HindiNames : ThaiNames)[static_cast<std::size_t>(o) % 5]);
    }

    std::string Text(const TValueSet& parts, int width) {
        auto report = BuildModelReport(model.get(), parts, ReportFont(), ReportPen());
        return AsText(*report, {width, 0});
    }

    StubHost host;
    HostScope scope{&host};
    std::unique_ptr<TMivoModel> model;
    std::vector<std::string> given;
};

TEST_F(TextWidthsOfAReport, NoLineWiderThanItsPageByWcwidth) {
    const TUtf8Locale locale;
    if (!locale.On()) GTEST_SKIP() << "no UTF-8 locale for the C library's wcwidth";
    TValueSet parts;
    for (std::size_t p = 0; p < 9; ++p) parts.set(p);
    for (int width : {80, 40}) {
        const std::string text = Text(parts, width);
        std::size_t lines = 0;
        for (const std::string& row : Lines(text)) {
            const int columns = Wcswidth(row);
            EXPECT_GE(columns, 0) << row;
            EXPECT_LE(columns, width) << row;
            ++lines;
        }
        EXPECT_GT(lines, 20u);
        // Every word of every name stands whole somewhere: no blank put
        // inside a word.
        for (const std::string& name : given)
            for (std::size_t start = 0; start < name.size();) {
                const std::size_t end = std::min(name.find(' ', start), name.size());
                const std::string word = name.substr(start, end - start);
                EXPECT_NE(text.find(word), std::string::npos) << word << " at " << width;
                start = end + 1;
            }
    }
}

TEST_F(TextWidthsOfAReport, TheColumnAfterANameStartsAtOneColumnByWcwidth) {
    const TUtf8Locale locale;
    if (!locale.On()) GTEST_SKIP() << "no UTF-8 locale for the C library's wcwidth";
    TValueSet parts;
    parts.set(1);
    std::set<int> columns;
    std::size_t rows = 0;
    for (const std::string& row : Lines(Text(parts, 100))) {
        const auto at = row.find("described");
        if (at == std::string::npos) continue;
        EXPECT_NE(row.find(given.at(rows)), std::string::npos) << row;
        ++rows;
        columns.insert(Wcswidth(row.substr(0, at)));
    }
    EXPECT_EQ(rows, given.size());
    EXPECT_EQ(columns.size(), 1u) << "the description column starts at " << columns.size() << " places";
}

}  // namespace
}  // namespace mivo
