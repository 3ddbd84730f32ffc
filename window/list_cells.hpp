// The cell editors of the school-year dialog's lists: keyboard use as in the rest of the
// dialog, dates typed as in its date fields, and cells that take one of a few texts.
#pragma once

#include "calendar.hpp"

#include <QDate>
#include <QStringList>
#include <QStyledItemDelegate>

// Tab leaves the list, as it does everywhere else in a dialog: a cell being typed in
// takes what was typed and hands the key on to the list, which passes focus on.
// Ctrl+Tab and Ctrl+Shift+Tab move from cell to cell.
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

// Date cells take what the dialogs' date fields take; the calendar opens on the cell's
// date, or else on today. A text that is no date stays as typed, so that OK names its
// row instead of the cell quietly becoming another date.
class TDateDelegate : public TCellDelegate {
public:
    TDateDelegate(const TDate& today, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QDate Today;
};

// A cell that takes one of a few texts.
class TChoiceDelegate : public TCellDelegate {
public:
    TChoiceDelegate(QStringList choices, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList Choices;
};
