/*
 * Tests TCompressedText, which keeps a text either compressed or plain together with the text's
 * length. The text comes back whole through Text() or in pieces through a TReader. Compress
 * chooses the stored form, TWriter builds the same form from appended pieces, and FromStored
 * rebuilds an object from stored bytes, a length and the compressed flag. The tests check that
 * every kind of text comes back exactly in any read step, that building from pieces and from the
 * whole text gives equal objects, and that each kind of damage raises an EMivoError whose message
 * starts with a fixed prefix.
 */
#include "desktop/CompressedText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/RunTime.h"

namespace mivo {
namespace {

// The text read back through a reader that takes `step` bytes at a time.
std::string ReadInSteps(const TCompressedText& text, std::size_t step) {
    TCompressedText::TReader reader(text);
    std::string out;
    // The buffer holds exactly `step` bytes, so each Read is asked for at most that many. The loop
    // ends at the first Read that returns zero, and only the count it returns is appended.
    std::vector<char> buffer(step);
    while (const std::size_t got = reader.Read(buffer.data(), buffer.size())) out.append(buffer.data(), got);
    return out;
}

// Lines as a model's text has them: indentation and repeated tags.
std::string ModelLikeText(int lines) {
    std::string text;
    // Each line is 8 spaces, the tag pair and one digit (0, 1 or 2), and a newline, which makes 27
    // bytes. Such repetition compresses very well.
    for (int i = 0; i < lines; ++i) text += "        <OPTION>" + std::to_string(i % 3) + "</OPTION>\n";
    return text;
}

std::string RandomBytes(std::size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(rng());
    return text;
}

TEST(CompressedText, EveryTextComesBackExactly) {
    struct TCase {
        const char* What;
        std::string Text;
        bool Compressed;
    };
    // The empty text and the short one are expected to stay plain. The longer texts, the random
    // bytes among them, are expected to be kept compressed.
    const std::vector<TCase> cases = {
        {"empty", "", false},
        {"too short to gain", "<Mivo/>\n", false},
        {"a model's lines", ModelLikeText(100000), true},
        {"bytes that do not compress", RandomBytes(300000), true},
        {"every byte value", [] {
             std::string all;
             // This is 256 * 64 = 16384 characters, which run through all 256 byte values 64
             // times.
             for (int i = 0; i < 256 * 64; ++i) all += static_cast<char>(i);
             return all;
         }(), true},
    };
    // For the 300000 random bytes, the stored-size bound below is 300000 + 3000 + 64 = 303064
    // bytes.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TCompressedText text = TCompressedText::Compress(c.Text);
        EXPECT_EQ(text.Compressed(), c.Compressed);
        // TextSize gives the original length, even when the stored form is compressed.
        EXPECT_EQ(text.TextSize(), c.Text.size());
        EXPECT_EQ(text.Text(), c.Text);
        // The steps are a byte at a time, a small step that falls unevenly on the text, and one
        // far larger than most reads.
        for (std::size_t step : {1, 7, 100000}) EXPECT_EQ(ReadInSteps(text, step), c.Text) << step;
        // Held in no more than the text and a little room for the frame.
        EXPECT_LE(text.StoredSize(), c.Text.size() + c.Text.size() / 100 + 64);
    }
    // The model-like text must shrink more than twentyfold.
    EXPECT_LT(TCompressedText::Compress(ModelLikeText(100000)).StoredSize() * 20, ModelLikeText(100000).size());
}

TEST(CompressedText, PiecesGiveTheSameStoredFormAsTheWholeText) {
    const std::string whole = ModelLikeText(50000);
    // The text is 50000 * 27 = 1350000 bytes. Pieces of 1000 bytes and of 65536 bytes give many
    // appends, and 1 << 20 = 1048576 gives just two.
    for (std::size_t piece : {1000, 65536, 1 << 20}) {
        TCompressedText::TWriter writer;
        // substr clamps the last piece to whatever remains of the text.
        for (std::size_t at = 0; at < whole.size(); at += piece) writer.Append(std::string_view(whole).substr(at, piece));
        const TCompressedText text = writer.Finish();
        EXPECT_EQ(text, TCompressedText::Compress(whole)) << piece;
        EXPECT_EQ(text.Text(), whole);
    }
    // One byte more must give an object that compares unequal, so equality looks at more than the
    // length.
    EXPECT_NE(TCompressedText::Compress(whole), TCompressedText::Compress(whole + "x"));
}

// Damage of every kind is reported as such, at the latest at the end of the
// text, by a reader in any steps.
TEST(CompressedText, DamagedStoredFormsRaiseAClearError) {
    const TCompressedText good = TCompressedText::Compress(ModelLikeText(20000));
    // The damage below is made by editing a compressed stored form, so the good form must be
    // compressed.
    ASSERT_TRUE(good.Compressed());
    const std::string& stored = good.Stored();
    const std::size_t size = good.TextSize();
    struct TCase {
        const char* What;
        TCompressedText Text;
    };
    std::string flipped = stored;
    // A byte in the middle of the stored form is changed.
    flipped[stored.size() / 2] = static_cast<char>(flipped[stored.size() / 2] ^ 0x5A);
    std::string checksum = stored;
    checksum.back() = static_cast<char>(checksum.back() ^ 1);
    // The frame's checksum flag cleared and its checksum cut: whole but
    // unchecked, and with a byte changed, another text altogether.
    std::string unchecked = stored.substr(0, stored.size() - 4);
    // The checksum flag is cleared, as the comment above says, so the shortened form no longer
    // claims a checksum.
    unchecked[4] = static_cast<char>(unchecked[4] & ~0x04);
    std::string unchecked_flipped = unchecked;
    unchecked_flipped[unchecked.size() - 2] = static_cast<char>(unchecked_flipped[unchecked.size() - 2] ^ 0x01);
    // The last cases declare a length one byte off from the real text, and give plain texts that
    // are a byte short or a byte long for the declared length of 4.
    const std::vector<TCase> cases = {
        {"cut to nothing", TCompressedText::FromStored("", size, true)},
        {"cut in the header", TCompressedText::FromStored(stored.substr(0, 3), size, true)},
        {"cut in half", TCompressedText::FromStored(stored.substr(0, stored.size() / 2), size, true)},
        {"last byte missing", TCompressedText::FromStored(stored.substr(0, stored.size() - 1), size, true)},
        {"a byte changed", TCompressedText::FromStored(flipped, size, true)},
        {"checksum changed", TCompressedText::FromStored(checksum, size, true)},
        {"no checksum", TCompressedText::FromStored(unchecked, size, true)},
        {"no checksum, a byte changed", TCompressedText::FromStored(unchecked_flipped, size, true)},
        {"more data after the end", TCompressedText::FromStored(stored + stored, size, true)},
        {"not compressed at all", TCompressedText::FromStored(ModelLikeText(10), size, true)},
        {"longer than stored", TCompressedText::FromStored(stored, size - 1, true)},
        {"shorter than stored", TCompressedText::FromStored(stored, size + 1, true)},
        {"plain text cut short", TCompressedText::FromStored("abc", 4, false)},
        {"plain text too long", TCompressedText::FromStored("abcde", 4, false)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A reader of 1 byte and one of 4096 bytes must both meet the damage before they reach the
        // end.
        for (std::size_t step : {1, 4096}) {
            try {
                ReadInSteps(c.Text, step);
                ADD_FAILURE() << "no error, step " << step;
            } catch (const EMivoError& e) {
                // rfind with position 0 returns 0 only when the message starts with the prefix.
                EXPECT_EQ(std::string(e.what()).rfind("The stored text is damaged: ", 0), 0u) << e.what();
            }
        }
        // Reading the whole text at once must fail the same way.
        EXPECT_THROW(c.Text.Text(), EMivoError);
    }
}

}  // namespace
}  // namespace mivo
