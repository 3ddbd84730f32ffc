// The crossing between the core's Windows-1250 bytes and the window's text.
#include "cp1250.hpp"

#include <QTest>

class Cp1250Test : public QObject {
    Q_OBJECT
private slots:
    void toAnsi_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Hungarian lower case") << QStringLiteral("áéíóöőúüű") << QByteArray("\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB");
        QTest::newRow("Hungarian upper case") << QStringLiteral("ÁÉÍÓÖŐÚÜŰ") << QByteArray("\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB");
        QTest::newRow("other letters of the code page") << QStringLiteral("€ŠšŽžčř„") << QByteArray("\x80\x8A\x9A\x8E\x9E\xE8\xF8\x84");
        QTest::newRow("letters the code page lacks") << QStringLiteral("añ日本x") << QByteArray("a???x");
        QTest::newRow("beyond the basic plane is one character") << QStringLiteral("1😀2") << QByteArray("1?2");
        QTest::newRow("a real SUB control character stays") << QStringLiteral("a\x1A" "b") << QByteArray("a\x1A" "b");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void toAnsi() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(ToAnsi(text)), bytes);
    }

    void everyByteRoundTrips() {
        std::string all;
        for (int byte = 0; byte < 256; ++byte) all += char(byte);
        const QString text = FromAnsi(all);
        QCOMPARE(text.size(), qsizetype(all.size()));
        QCOMPARE(text.at(0xF5), QChar(0x151)); // ő
        QCOMPARE(text.at(0xDB), QChar(0x170)); // Ű
        QCOMPARE(ToAnsi(text), all);
    }
};

QTEST_MAIN(Cp1250Test)
#include "cp1250_test.moc"
