// The settings dialog of command 10: shows the settings file of the settings folder, lets the
// user change every setting and choose another settings folder, and writes the whole file on
// "ОК". It also opens the colour table, the chain list generator and the reference tables.
#pragma once

#include "settings/SettingsFileWriter.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QColorDialog;
class QDoubleValidator;
class QPushButton;

namespace Ui {
class MainAppConfig;
}

class MainAppConfig : public QDialog {
    Q_OBJECT

public:
    explicit MainAppConfig(QWidget* parent = nullptr);
    ~MainAppConfig() override;

    // Finds the settings folder, completes its working files and fills the controls; warns when
    // the settings file cannot be read.
    void ReadParams();
    // Fills the controls from the settings file at pathIniFile; false, with nothing changed, when
    // the file yields no settings.
    bool funcCreateUi(QString pathIniFile);

    // The settings folder the dialog works on: from ReadParams on, the one the redirect names, then
    // the one the user chose.
    const QString& settingsFolder() const { return settingsDirectory; }

private slots:
    void on_pushButton_Accept_clicked();
    void on_pushButton_Color_clicked();
    void on_pushButton_BodyColor_clicked();
    void on_pushButton_Reject_clicked();
    void on_pushButton_PathToConfig_clicked();
    void on_pushButton_PathTo3D_clicked();
    void on_pushButton_TableColor_clicked();
    void on_pushButton_AddChain_clicked();
    void on_pushButton_DelChain_clicked();
    void on_pushButton_Materials_clicked();
    void on_pushButton_Wires_clicked();
    void on_pushButton_Tips_clicked();
    void on_checkBox_idWindows_clicked(bool checked);
    void onRadioButtonServerChanged(int id, bool checked);

private:
    SettingsValues shownValues() const;
    void chooseColour(QColor& colour, QPushButton* button);
    QString chooseFolder(const QString& start) const;
    void warn(const QString& text);
    // The warning that "ОК" could not write, a line for each of lines (the files, then what a file
    // written before the failure holds; empty ones left out).
    void warnNotWritten(const QStringList& lines);

    // Colour of the tubes of shared stretches, and of the bodies of route checking.
    QColor color;
    QColor colorBody;
    QString NameOfConfigFile;
    QString MsgWarningNoWriteFile;
    QString MsgWarningNoConfigFile;
    QString MsgWarningNoDir;
    // During ReadParams the host's settings folder, then the settings folder the dialog works on.
    QString settingsDirectory;
    Ui::MainAppConfig* ui;
    // The password file exists but could not be read: "ОК" leaves it unless a password is typed.
    bool passwordFileKept = false;
    // The redirect file exists but could not be read: the default folder is shown, and "ОК" writes
    // a whole redirect file naming the folder shown in its place.
    bool redirectUnreadable = false;
    // What the filling had to tell: values of the file taken as their defaults.
    QStringList fillNotes;
    QColorDialog* colorDialog = nullptr;
    QDoubleValidator* numberValidator = nullptr;
    QButtonGroup* serverGroup = nullptr;
};

// Command 10: the settings dialog, modal, with the host's own windows locked while it is up; the
// configuration list is read again from the settings folder however the dialog was closed.
void RunSettingsDialog();
