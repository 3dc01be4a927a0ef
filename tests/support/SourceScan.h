#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The suite's checks that read the program's own sources. Each scan reads the folder it
// is handed, so that a test of the scans can hand it a copy with a fault planted in it,
// and each counts what it read: a folder that is missing, empty or cut short is a fault,
// never a clean pass.
namespace SourceScan {

struct Source
{
    QString file; // relative to the folder read, with '/'
    QString code;
};

struct Read
{
    QList<Source> sources; // sorted by file
    QString fault; // why what was read is too little; empty when it is enough
};

// The files under root (and its subfolders) whose names match patterns; fewer than least
// is a fault.
Read read(const QString &root, qsizetype least,
          const QStringList &patterns = { QStringLiteral("*.h"), QStringLiteral("*.cpp") });

// The code with its comments blanked (line breaks kept), so that a comment may say
// "white" and a line number still points at its line.
QString withoutComments(const QString &code);

struct Finding
{
    int line;
    QString what; // as written, up to its closing bracket when it has one
};

// The style sheets a piece of code sets and every colour it writes in place of a name of
// the palette: Qt's global colours, QColor built from channels, text or a Qt colour,
// QColor's from...() builders, QColorConstants, qRgb(), channel setters, shades drawn
// with lighter() or darker(), a literal alpha, and in text a hex colour, rgb(), hsl(),
// hsv() or a colour's name.
QList<Finding> styleAndColoursIn(const QString &code);

// The least number of sources a scan of the whole gui folder reads.
constexpr qsizetype kLeastGuiSources = 150;

// Style sheets and colours in the gui folder at guiRoot outside ui/style, as
// "file:line what: code", beside the allowed ones no longer found and a folder read
// short. Empty when the house is in order.
QStringList styleFaults(const QString &guiRoot);

struct Look
{
    QString name;
    QString place; // "file:line"
};

// The looks the screens of the gui folder at guiRoot ask for (setLook) outside the style
// folder, which defines it; *fault says when the folder was read short or no look was
// found.
QList<Look> looksAsked(const QString &guiRoot, QString *fault);

// How often a file calls something, and why it may.
struct Calls
{
    QString file;
    QString call;
    int count;
    QString reason;
};

// The seams' lookups (X::current()) of the screens: every folder of gui but the
// composition root (app/) and the kit (ui/), which look them up by design. A
// definition of a current() is no lookup.
QList<Calls> seamLookups(const QString &guiRoot, QString *fault);
// The lookups that differ from the allowed table, with the whole found table in the
// table's source form; empty when they match exactly.
QStringList seamFaults(const QString &guiRoot);

// The screens' calls to the program's singletons in account/, browse/, comments/,
// detail/ and downloads/: their accessors (sharedInstance(), shareInstance(),
// sharedTracker(), shared(), current()) and the static helpers that reach one.
QList<Calls> singletonCalls(const QString &guiRoot, QString *fault);
QStringList singletonFaults(const QString &guiRoot);

} // namespace SourceScan
