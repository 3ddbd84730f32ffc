// Any bytes as the text of a clipboard pasted into the grid (read as UTF-8, as Qt hands
// it over): only the part the grid can hold is kept, what a copy writes reads back as
// it was, and every stored lesson is at most 20 characters with no control character.
#include "fuzz_util.hpp"
#include "grid_clipboard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int columns = 1 + data[0] % 6, rows = 1 + (data[0] >> 4) % 8; // where a paste may start
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    TLeftOut leftOut;
    const TTextBlock block = ReadTabText(text, columns, rows, &leftOut);
    FUZZ_CHECK(block.size() <= rows);
    for (const QStringList& row : block) {
        FUZZ_CHECK(row.size() <= columns);
        for (const QString& cell : row) {
            const TStoredText stored = AsStored(cell);
            FUZZ_CHECK(stored.Text.size() <= 20);
            for (const QChar c : stored.Text) FUZZ_CHECK(c.category() != QChar::Other_Control);
        }
    }
    FUZZ_CHECK(leftOut.Texts == 0 || leftOut.Cells);
    // A copy of what was read, pasted again, gives the same cells.
    if (!block.isEmpty()) FUZZ_CHECK(ReadTabText(WriteTabText(block)) == block);
    return 0;
}
