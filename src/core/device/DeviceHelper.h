#pragma once

#include "core/base/FormFactor.h"

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

// Facts about the device every screen asks for: its kind, the window's size, the
// documents folder and files in it, the network, and the parse of the cloud
// video host's page into stream addresses.
// isDeviceIPad() is the ground's own (FormFactor), so the kit, which sees only the
// ground, and the screens ask the one question by the one name.
class DeviceHelper : public FormFactor
{
public:
    static bool isDeviceIPhone();
    // The window's size in the current orientation.
    static QSize getWinSize();
    static QRect getWinFrame();

    // The documents folder under the data root.
    static QString pathFile();
    // Where a subtitle file of that name is kept (the subtitles folder under
    // Documents). Empty
    // for a name that is not a plain file name (a path, "..", a leading dot).
    static QString pathSubtitleWithSubName(const QString &subName);
    static bool checkExistsFileWithPath(const QString &path);
    // Removes the file when there is one; false only when a removal failed.
    static bool deleteFile(const QString &path);
    // Size in bytes; 0 when there is no file.
    static quint64 fileSizeForPath(const QString &path);

    static bool conectingWifi();
    static bool detectInternet();

    // The stream map of a cloud video host's page: format code to stream address,
    // as they stand in the page. Empty when the page lacks either marker or holds
    // them the other way round.
    static QMap<QString, QString> getListLinkFromHTMLContent(const QString &html);
};
