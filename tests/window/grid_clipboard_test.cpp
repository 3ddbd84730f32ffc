// Blocks of cells as text on the clipboard, read and written the way spreadsheets do.
#include "grid/grid_clipboard.hpp"

#include <QTest>

// Pins down the text forms of a block of cells: tab-separated text read and written, an HTML table
// written, and cell text fitted to what the data file stores. Most tests are table-driven: a _data
// slot fills named rows, and the slot of the same name runs once for each, fetching columns by
// name and type. TTextBlock is declared a metatype because QTest keeps those columns as QVariant
// values.
Q_DECLARE_METATYPE(TTextBlock)

class GridClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void readsSpreadsheetText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TTextBlock>("rows");
        QTest::newRow("nothing") << "" << TTextBlock{};
        QTest::newRow("one text") << "Matek" << TTextBlock{{"Matek"}};
        QTest::newRow("one text, its line ended") << "Matek\n" << TTextBlock{{"Matek"}};
        // A line end closes a row rather than starting one, so a lone "\n" is one row with one
        // empty cell, while empty text has no rows.
        QTest::newRow("one empty cell") << "\n" << TTextBlock{{""}};
        QTest::newRow("rows and columns") << "a\tb\nc\td\n" << TTextBlock{{"a", "b"}, {"c", "d"}};
        QTest::newRow("Windows line ends") << "a\tb\r\nc\td\r\n" << TTextBlock{{"a", "b"}, {"c", "d"}};
        QTest::newRow("old Mac line ends, last unended") << "a\rb" << TTextBlock{{"a"}, {"b"}};
        QTest::newRow("an empty row kept") << "a\n\nb\n" << TTextBlock{{"a"}, {""}, {"b"}};
        QTest::newRow("a last empty row kept") << "a\n\n" << TTextBlock{{"a"}, {""}};
        QTest::newRow("empty cells") << "\ta\t\t\n" << TTextBlock{{"", "a", "", ""}};
        // Short rows are not padded to the width of the longest.
        QTest::newRow("rows of other lengths") << "a\nb\tc\td\n" << TTextBlock{{"a"}, {"b", "c", "d"}};
        QTest::newRow("doubled quotation marks") << "\"a\"\"b\"\tc" << TTextBlock{{"a\"b", "c"}};
        QTest::newRow("tab in quotes") << "\"x\ty\"\tz\n" << TTextBlock{{"x\ty", "z"}};
        // Inside quotes a line break is cell content, kept exactly, so "\r\n" is not turned into
        // "\n" there.
        QTest::newRow("line breaks in quotes") << "\"one\ntwo\"\t\"three\r\n\"\r\nfour\r\n"
                                               << TTextBlock{{"one\ntwo", "three\r\n"}, {"four"}};
        QTest::newRow("empty in quotes") << "\"\"\tx" << TTextBlock{{"", "x"}};
        // A quotation mark is special only as a cell's first character.
        QTest::newRow("quotation mark inside a cell") << "a\"b\tc\"" << TTextBlock{{"a\"b", "c\""}};
        QTest::newRow("after the closing mark") << "\"q\"rest\tc" << TTextBlock{{"qrest", "c"}};
        // Without a closing mark the opening one is plain text, and the tab and line end after it
        // separate cells and rows again.
        QTest::newRow("never closed") << "\"open\tb\nc" << TTextBlock{{"\"open", "b"}, {"c"}};
    }
    void readsSpreadsheetText() {
        QFETCH(QString, text);
        QFETCH(TTextBlock, rows);
        QCOMPARE(ReadTabText(text), rows);
    }

    // What is written reads back as the same block, whatever its cells hold.
    void writesWhatReadsBack_data() {
        QTest::addColumn<TTextBlock>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << TTextBlock{{"a", "b"}, {"c", "d"}} << "a\tb\nc\td\n";
        QTest::newRow("one empty cell") << TTextBlock{{""}} << "\n";
        QTest::newRow("a last empty row") << TTextBlock{{"a", "b"}, {"", ""}} << "a\tb\n\t\n";
        // A tab, a line break, even a lone "\r", or a leading quotation mark gets a cell quoted;
        // a"b goes out bare, since it reads back unchanged.
        QTest::newRow("awkward cells") << TTextBlock{{"x\ty", "a\"b", "\"q\"", "1\n2", "3\r"}}
                                       << "\"x\ty\"\ta\"b\t\"\"\"q\"\"\"\t\"1\n2\"\t\"3\r\"\n";
        QTest::newRow("spaces kept") << TTextBlock{{" a ", "Őrült űr"}} << " a \tŐrült űr\n";
    }
    void writesWhatReadsBack() {
        QFETCH(TTextBlock, rows);
        QFETCH(QString, text);
        QCOMPARE(WriteTabText(rows), text);
        // Reads the expected text, which the comparison above has shown equals the written one.
        QCOMPARE(ReadTabText(text), rows);
    }

    void writesAnHtmlTable() {
        // Markup characters are escaped, and an empty cell keeps its td so that later columns
        // would not shift.
        QCOMPARE(WriteHtmlTable({{"a<b", "&"}, {"Őr", ""}}),
                 QStringLiteral("<meta charset=\"utf-8\"><table><tr><td>a&lt;b</td><td>&amp;</td></tr>"
                                "<tr><td>Őr</td><td></td></tr></table>"));
    }

    // Cut to 20 characters as the data file keeps them, each one byte of Windows-1250.
    void storedAsTheFileHoldsIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "Matek"
                               << "Matek" << false;
        QTest::newRow("20 characters") << "Osztályfőnöki óra 12"
                                       << "Osztályfőnöki óra 12" << false;
        QTest::newRow("25 characters") << "Osztályfőnöki óra 12345"
                                       << "Osztályfőnöki óra 12" << true;
        // Each character Windows-1250 lacks becomes one "?", which does not count as a cut.
        QTest::newRow("outside the code page") << "日本 ñ € ő"
                                               << "?? ? € ő" << false;
        // Each emoji is two UTF-16 units but one stored "?": 2 + 1 + 4 + 1 leaves room for 12
        // digits, where counting units would leave 10.
        QTest::newRow("beyond the basic plane, one each") << "😀😀 Zene 12345678901234"
                                                          << "?? Zene 123456789012" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void storedAsTheFileHoldsIt() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(bool, cut);
        const TStoredText result = AsStored(text);
        QCOMPARE(result.Text, stored);
        QCOMPARE(result.Cut, cut);
    }
};

QTEST_APPLESS_MAIN(GridClipboardTest)
#include "grid_clipboard_test.moc"
