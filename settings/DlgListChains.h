// The chain list generator: names built from a sign, texts and a number range are collected in a
// table, and "ОК" hands them all to the caller.
#pragma once

#include <QDialog>
#include <QStringList>

struct ChainNameInputs;

namespace Ui {
class DlgListChains;
}

class DlgListChains : public QDialog {
    Q_OBJECT

public:
    explicit DlgListChains(QWidget* parent = nullptr);
    ~DlgListChains() override;

    // Every name of the table in table order once "ОК" was pressed; empty otherwise.
    const QStringList& outcome() const { return listChains; }

public slots:
    // Shows the first and the last name the current inputs give.
    void funcSetText();

private slots:
    void on_pushButton_Add_clicked();
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    ChainNameInputs inputs() const;
    void appendName(const QString& name);

    // Names in the table.
    unsigned int countRow = 0;
    QStringList listChains;
    Ui::DlgListChains* ui;
};
