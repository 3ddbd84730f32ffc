// The crossing between the core's Windows-1250 bytes and the window's text.
#include "cp1250.hpp"

#include <QTest>
#include <optional>
#include <unicode/ucnv.h>

namespace {

// ICU's converter for the same code page: the reference the program's own table is
// checked against. Unmappable input stops it, so nothing is substituted silently.
class TIcuCodePage {
public:
    // qFatal ends the program, so the other methods can use Converter without a null check.
    TIcuCodePage() {
        UErrorCode error = U_ZERO_ERROR;
        Converter = ucnv_open("windows-1250", &error);
        if (!Converter || U_FAILURE(error)) qFatal("ICU has no windows-1250 converter: %s", u_errorName(error));
        ucnv_setToUCallBack(Converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        ucnv_setFromUCallBack(Converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        // With fallbacks off, a character that only resembles one in the code page fails instead
        // of being given a byte.
        ucnv_setFallback(Converter, false);
    }
    ~TIcuCodePage() { ucnv_close(Converter); }
    // The object owns the converter handle; a copy would close the same handle a second time.
    TIcuCodePage(const TIcuCodePage&) = delete;
    TIcuCodePage& operator=(const TIcuCodePage&) = delete;

    std::optional<char16_t> Decode(unsigned char byte) const {
        const char in = char(byte);
        UChar out[2];
        UErrorCode error = U_ZERO_ERROR;
        ucnv_reset(Converter);
        // The length 1 is passed explicitly so that byte 0 is converted as a character and not
        // read as the end of a string.
        const int32_t length = ucnv_toUChars(Converter, out, 2, &in, 1, &error);
        if (U_FAILURE(error) || length != 1) return std::nullopt;
        return char16_t(out[0]);
    }

    // The byte of a character the code page holds: one that decodes back to it.
    std::optional<unsigned char> Encode(char16_t character) const {
        const UChar in = character;
        char out[4];
        UErrorCode error = U_ZERO_ERROR;
        ucnv_reset(Converter);
        const int32_t length = ucnv_fromUChars(Converter, out, 4, &in, 1, &error);
        if (U_FAILURE(error) || length != 1) return std::nullopt;
        const auto byte = static_cast<unsigned char>(out[0]);
        // A byte that decodes to another character, or to none, marks a one-way mapping and is
        // refused. So no two characters can share a byte here.
        if (Decode(byte) != character) return std::nullopt;
        return byte;
    }

private:
    UConverter* Converter = nullptr;
};

// Pads to four digits, so 0x151 becomes "0151".
QString Hex(uint value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Checks the conversion three ways: chosen texts with their bytes written out, a round trip of all
// 256 bytes, and a comparison with ICU in both directions.
class Cp1250Test : public QObject {
    Q_OBJECT
private slots:
    void toAnsi_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Hungarian lower case")
            << QStringLiteral("áéíóöőúüű") << QByteArray("\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB");
        QTest::newRow("Hungarian upper case")
            << QStringLiteral("ÁÉÍÓÖŐÚÜŰ") << QByteArray("\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB");
        QTest::newRow("other letters of the code page")
            << QStringLiteral("€ŠšŽžčř„") << QByteArray("\x80\x8A\x9A\x8E\x9E\xE8\xF8\x84");
        // Each missing character gives one "?": ñ, 日 and 本 make three, while a and x keep their
        // bytes.
        QTest::newRow("letters the code page lacks") << QStringLiteral("añ日本x") << QByteArray("a???x");
        // The emoji is two UTF-16 units in the QString, yet only one "?" may come out.
        QTest::newRow("beyond the basic plane is one character") << QStringLiteral("1😀2") << QByteArray("1?2");
        QTest::newRow("a lone surrogate is one character")
            << QStringLiteral("1") + QChar(0xD800) + QStringLiteral("2") + QChar(0xDC00) << QByteArray("1?2?");
        // The literals are split because a hex escape takes every hex digit after it: "\x1Ab"
        // would be read as 0x1AB.
        QTest::newRow("a real SUB control character stays") << QStringLiteral("a\x1A"
                                                                              "b")
                                                            << QByteArray("a\x1A"
                                                                          "b");
        QTest::newRow("the replacement character is not in the code page") << QString(QChar(0xFFFD)) << QByteArray("?");
        // These become the bytes of ő, ű, Ő and Ű without a "?", so LosesCharacters must be false
        // for them although they do not decode back to themselves.
        QTest::newRow("Latin-1 look-alikes of \u0151 and \u0171")
            << QStringLiteral("\u00F5\u00FB \u00D5\u00DB") << QByteArray("\xF5\xFB \xD5\xDB");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void toAnsi() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(ToAnsi(text)), bytes);
        // Lost exactly where a "?" stands that the text did not have.
        QCOMPARE(LosesCharacters(text), bytes.count('?') > text.count(QLatin1Char('?')));
    }

    void everyByteRoundTrips() {
        std::string all;
        for (int byte = 0; byte < 256; ++byte) all += char(byte);
        const QString text = FromAnsi(all);
        // One character for each byte is what lets the lines below use a byte's value as its index
        // in the text.
        QCOMPARE(text.size(), qsizetype(all.size()));
        QCOMPARE(text.at(0xF5), QChar(0x151)); // ő
        QCOMPARE(text.at(0xDB), QChar(0x170)); // Ű
        QCOMPARE(text.at(0x81), QChar(0x81));  // undefined in the code page: its C1 control
        QCOMPARE(ToAnsi(text), all);
    }

    void everyByteDecodesAsIcuDecodesIt() {
        const TIcuCodePage icu;
        // Mismatches are collected, so one failing run lists them all.
        QStringList differences;
        for (int byte = 0; byte < 256; ++byte) {
            const std::optional<char16_t> expected = icu.Decode(static_cast<unsigned char>(byte));
            const QString decoded = FromAnsi(std::string(1, char(byte)));
            // A byte that ICU cannot decode counts as a difference too.
            if (!expected || decoded != QString(QChar(*expected)))
                differences << QStringLiteral("byte %1: ours %2, ICU's %3")
                                   .arg(Hex(byte),
                                        decoded.isEmpty() ? QStringLiteral("none") : Hex(decoded.at(0).unicode()),
                                        expected ? Hex(*expected) : QStringLiteral("none"));
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
    }

    // Every character of the basic plane but the surrogates, which come only in pairs.
    void everyCharacterEncodesAsIcuEncodesIt() {
        const TIcuCodePage icu;
        QStringList differences;
        int inCodePage = 0;
        // The counter is wider than 16 bits; a char16_t would wrap to 0 after 0xFFFF and the loop
        // would not end.
        for (uint code = 0; code <= 0xFFFF; ++code) {
            if (QChar::isSurrogate(code)) continue;
            const std::optional<unsigned char> byte = icu.Encode(char16_t(code));
            inCodePage += byte.has_value();
            const bool lookAlike = code == 0xD5 || code == 0xDB || code == 0xF5 || code == 0xFB;
            // ICU's byte comes first, then the four look-alikes keep their own number, and the
            // rest become "?". U+0151 and U+00F5 both expect byte F5; U+00F1 expects "?".
            const std::string expected(1, byte ? char(*byte) : lookAlike ? char(code) : '?');
            const std::string encoded = ToAnsi(QString(QChar(char16_t(code))));
            if (encoded != expected)
                differences << QStringLiteral("U+%1: ours %2, expected %3")
                                   .arg(Hex(code), QString::fromLatin1(QByteArray::fromStdString(encoded).toHex()),
                                        QString::fromLatin1(QByteArray::fromStdString(expected).toHex()));
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
        // Encode accepts only what decodes back, so a byte is counted at most once and 256 means
        // that none was left out.
        QCOMPARE(inCodePage, 256); // each byte stands for one character
    }
};

// The test class is defined in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(Cp1250Test)
#include "cp1250_test.moc"
