/*
 * Turns blocks of cell texts into clipboard text and HTML and reads tabbed text back, and works
 * out how a text will look once stored. Quoted and ReadCell are a pair: what one puts in quotes
 * the other must undo, and both rely on EndsCell for what ends a cell. ReadTabText steps over the
 * separators between the cells that ReadCell takes.
 */
#include "grid_clipboard.hpp"

#include "cp1250.hpp"
#include "timetable.hpp"

#include <algorithm>

namespace {

bool EndsCell(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

QString Quoted(const QString& cell) {
    // A quotation mark further in needs no quoting, as ReadCell heeds only a leading one: a"b
    // stays as it is, while "b becomes """b".
    const bool plain = !cell.startsWith(u'"') && std::none_of(cell.begin(), cell.end(), EndsCell);
    if (plain) return cell;
    return u'"' + QString(cell).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// One cell from at: in quotes when it opens with a quotation mark that is closed later;
// the characters after the closing mark, up to the cell's end, are taken as they are.
QString ReadCell(const QString& text, qsizetype& at) {
    QString cell;
    if (at < text.size() && text[at] == u'"') {
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            if (text[i] != u'"') {
                cell += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else {
                // Past the closing mark: "a"b is read as ab.
                at = i + 1;
                while (at < text.size() && !EndsCell(text[at])) cell += text[at++];
                return cell;
            }
        }
        // at has not moved yet, so the loop below reads the cell again from its opening mark.
        cell.clear(); // never closed: an ordinary character
    }
    while (at < text.size() && !EndsCell(text[at])) cell += text[at++];
    return cell;
}

} // namespace

QString WriteTabText(const TTextBlock& rows) {
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) cells << Quoted(cell);
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

QString WriteHtmlTable(const TTextBlock& rows) {
    QString html = QStringLiteral("<meta charset=\"utf-8\"><table>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

TTextBlock ReadTabText(const QString& text) {
    if (text.isEmpty()) return {};
    qsizetype end = text.size();
    if (text.endsWith(QStringLiteral("\r\n")))
        end -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        --end;
    // Without this cut the last line break would start one more row. A text of a single line break
    // still gives one row with one empty cell.
    const QString body = text.left(end);
    // Starts with one empty row, so rows.last() is valid at once.
    TTextBlock rows{{}};
    qsizetype at = 0;
    for (;;) {
        rows.last() << ReadCell(body, at);
        // Tested before a separator is taken, so a body ending in a tab still gets its last empty
        // cell.
        if (at >= body.size()) break;
        const QChar separator = body[at++];
        if (separator == u'\t') continue;
        // A CR and LF together end one row, not two.
        if (separator == u'\r' && at < body.size() && body[at] == u'\n') ++at;
        rows.append(QStringList());
    }
    return rows;
}

TStoredText AsStored(const QString& text) {
    const std::string bytes = ToAnsi(text);
    const std::string kept = bytes.substr(0, MaxLessonLength);
    // One byte a code point: the characters kept are as many as the bytes.
    const QList<uint> points = text.toUcs4();
    // Cut by code points, not QChars, so a character made of a surrogate pair counts once and is
    // not split.
    const QString keptText = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), qsizetype(kept.size()));
    // Lost looks at the kept part alone: a character that is cut off anyway does not set it.
    return {FromAnsi(kept), bytes.size() > MaxLessonLength, LosesCharacters(keptText)};
}
