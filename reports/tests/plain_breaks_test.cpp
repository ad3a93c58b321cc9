// A plain ASCII text finds its line-break opportunities without ICU; it
// must find exactly those ICU finds, or one name wraps one way alone and
// another way as soon as a character of the text around it is not ASCII.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reports/TextSegments.h"
#include "reports/Utf8Text.h"

namespace mivo {
namespace {

// The positions where a line may break, as "f(x)|(y)".
std::string Marked(std::u32string_view text, const TBreakOpportunities& breaks) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (breaks.At(i)) out += U'|';
        out += text[i];
    }
    return EncodeCodePoints(out);
}

std::string PlainMarks(std::u32string_view text) { return Marked(text, LineBreakOpportunities(text)); }
std::string LibraryMarks(std::u32string_view text) { return Marked(text, LibraryLineBreakOpportunities(text)); }

TEST(PlainBreaks, BeforeAnOpeningBracketAfterAClosingOneOrPunctuation) {
    struct Case {
        std::u32string_view text;
        const char* marked;
    } cases[] = {
        {U"f(x)(y)", "f(x)|(y)"},
        {U"x.(y)", "x.|(y)"},
        {U"a,(b)", "a,|(b)"},
        {U"[1][2]", "[1]|[2]"},
        {U"a;[b]:(c)", "a;|[b]:|(c)"},
        {U"f(x)", "f(x)"},
        {U"price(EUR)", "price(EUR)"},
        {U"3(4)", "3(4)"},
        {U"\"(q)\"", "\"(q)\""},
        {U"((a))", "((a))"},
        {U"a. (b)", "a. (b)"},
        {U"high:3", "high:3"},
        {U"27/729", "27/729"},
        {U"e-mail", "e-|mail"},
        {U"a_b&c*d=e<f>g#h@i", "a_b&c*d=e<f>g#h@i"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainMarks(c.text), c.marked);
        EXPECT_EQ(LibraryMarks(c.text), c.marked);
    }
}

TEST(PlainBreaks, ANameWrapsTheSameWayAloneAndBesideOtherScripts) {
    // The same name alone (plain) and after a Cyrillic word (through ICU).
    for (std::u32string_view name : {U"f(x)(y)", U"x.(y)", U"a,(b)", U"[1][2]", U"Total(all).(sum)"}) {
        const std::u32string mixed = U"\u0446\u0435\u043D\u0430 " + std::u32string(name);
        const std::string marked = PlainMarks(mixed);
        EXPECT_EQ(marked.substr(marked.size() - PlainMarks(name).size()), PlainMarks(name));
    }
}

// Every text of up to `length` characters of the alphabet: the plain rule
// and ICU agree at every position.
void ExpectAgreementOverAllTexts(std::u32string_view alphabet, std::size_t length) {
    std::u32string text;
    std::size_t mismatches = 0;
    auto visit = [&](auto&& self) -> void {
        if (!text.empty() && mismatches < 10) {
            const std::string plain = PlainMarks(text);
            const std::string library = LibraryMarks(text);
            if (plain != library) ++mismatches;
            EXPECT_EQ(plain, library);
        }
        if (text.size() == length) return;
        for (char32_t c : alphabet) {
            text.push_back(c);
            self(self);
            text.pop_back();
        }
    };
    visit(visit);
}

TEST(PlainBreaks, AgreeWithTheLibraryOnEveryShortText) {
    // Every character of the plain set and a blank, three at a time.
    ExpectAgreementOverAllTexts(U"aZ09.,;:'\"()[]_&*=<>#@ \t", 3);
    // Letters, digits and the punctuation around brackets, five at a time.
    ExpectAgreementOverAllTexts(U"a1.,:;'()[] ", 5);
}

}  // namespace
}  // namespace mivo
