#include "grid_clipboard.hpp"

#include "cp1250.hpp"
#include "timetable.hpp"

#include <algorithm>
#include <climits>

namespace {

bool EndsCell(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

QString Quoted(const QString& cell) {
    const bool plain = !cell.startsWith(u'"') && std::none_of(cell.begin(), cell.end(), EndsCell);
    if (plain) return cell;
    return u'"' + QString(cell).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// One cell from at: in quotes when it opens with a quotation mark that is closed later;
// the characters after the closing mark, up to the cell's end, are taken as they are.
QString ReadCell(QStringView text, qsizetype& at) {
    QString cell;
    if (at < text.size() && text[at] == u'"') {
        for (qsizetype i = at + 1; i < text.size(); ++i) {
            if (text[i] != u'"') {
                cell += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else {
                at = i + 1;
                while (at < text.size() && !EndsCell(text[at])) cell += text[at++];
                return cell;
            }
        }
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

TTextBlock ReadTabText(const QString& text, int columns, int rows, TLeftOut* leftOut) {
    if (text.isEmpty() || columns <= 0 || rows <= 0) return {};
    qsizetype end = text.size();
    if (text.endsWith(QStringLiteral("\r\n")))
        end -= 2;
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        --end;
    // A clipboard can hold more than any grid: what lies past the cap is never looked at.
    const QStringView body = QStringView(text).left(std::min(end, MaxPasteText));
    TTextBlock block{{}};
    int row = 0, column = 0;
    qsizetype at = 0;
    for (;;) {
        QString cell = ReadCell(body, at);
        if (row < rows && column < columns)
            block.last() << std::move(cell);
        else if (leftOut) {
            leftOut->Cells = true;
            leftOut->Texts += !cell.isEmpty();
        }
        if (at >= body.size()) break;
        const QChar separator = body[at++];
        if (separator == u'\t') {
            ++column;
            continue;
        }
        if (separator == u'\r' && at < body.size() && body[at] == u'\n') ++at;
        ++row;
        column = 0;
        if (row < rows) block.append(QStringList());
    }
    if (leftOut && end > MaxPasteText) { // the rest, unread
        leftOut->Cells = true;
        ++leftOut->Texts;
    }
    return block;
}

TStoredText AsStored(const QString& text) {
    // A tab or line break kept in quotes, or any other control character, would go into
    // the data file as a control byte: it becomes a space.
    QString shown = text;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control) c = u' ';
    const std::string bytes = ToAnsi(shown);
    const std::string kept = bytes.substr(0, MaxLessonLength);
    // One byte a code point: the characters kept are as many as the bytes.
    const QList<uint> points = shown.toUcs4();
    const QString keptText = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), qsizetype(kept.size()));
    return {FromAnsi(kept), bytes.size() > MaxLessonLength, LosesCharacters(keptText)};
}
