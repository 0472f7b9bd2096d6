// The first steps of every reading from the reference catalogue: the connection string built from
// the settings and the catalogue's object-pick dialog.
#pragma once

#include <QString>

// "Storage=<storage>;", followed by "Address=<address>;Port=<port>" when the settings name a remote
// server (RemoteServer exactly "1"). The entries are taken as stored.
QString GetConnectionString();

// Opens the catalogue's modal pick dialog at location and returns the picked object's identifier
// as the catalogue gives it ("" when nothing was picked); "" without a dialog when there is no
// catalogue.
QString GetFromDialog(const QString& location);

// The log-in data that travel beside the connection string, read from the settings at each use:
// integrated log-in when entry idWindows reads as a decimal integer other than 0; User and Password
// as stored.
struct CatalogueLogIn {
    bool integrated = false;
    QString user;
    QString password;
};
CatalogueLogIn GetCatalogueLogIn();
