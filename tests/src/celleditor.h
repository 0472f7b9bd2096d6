// A delegate's editor opened on a cell of a real table view, as the view itself opens it.
#pragma once

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

struct InputCase {
    const char* text;
    bool accepted;
};

// Puts each text into a delegate's editor and checks what its validator makes of it.
inline void expectValidation(QWidget* editor, std::initializer_list<InputCase> cases)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->validator(), nullptr);
    EXPECT_EQ(line->validator()->parent(), line);
    for (const InputCase& c : cases) {
        line->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(line->hasAcceptableInput(), c.accepted) << "text \"" << c.text << '"';
    }
}

struct CellEditorTable {
    CellEditorTable(QAbstractItemDelegate& delegate, int columns) : model(2, columns)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < columns; ++column)
                model.setData(model.index(row, column), QString("r%1c%2").arg(row).arg(column));
        view.setModel(&model);
        view.setItemDelegate(&delegate);
    }
    ~CellEditorTable() { view.setItemDelegate(nullptr); }

    // The editor the delegate gives for a cell, owned by the caller; null when it gives none.
    std::unique_ptr<QWidget> open(int row, int column)
    {
        return std::unique_ptr<QWidget>(
            view.itemDelegate()->createEditor(view.viewport(), QStyleOptionViewItem(), model.index(row, column)));
    }

    // Commits text typed into the cell's editor.
    void commit(int row, int column, const QString& text)
    {
        std::unique_ptr<QWidget> editor = open(row, column);
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        if (!line) {
            // A cell without an editor of its own: commit through a plain line edit.
            editor = std::make_unique<QLineEdit>();
            line = static_cast<QLineEdit*>(editor.get());
        }
        view.itemDelegate()->setEditorData(line, model.index(row, column));
        line->setText(text);
        view.itemDelegate()->setModelData(line, &model, model.index(row, column));
    }

    QString text(int row, int column) const { return model.index(row, column).data().toString(); }

    QStandardItemModel model;
    QTableView view;
};
