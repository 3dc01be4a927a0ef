#include "gui/downloads/HeaderListFilmDownloaded.h"

#include "gui/downloads/DownloadingViewController.h"

#include "core/device/DeviceHelper.h"
#include "gui/ui/CellText.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"
#include "gui/ui/ScreenPresenter.h"
#include "gui/ui/Shell.h"

#include <QPainter>
#include <QStyleOptionViewItem>

QSizeF HeaderListFilmDownloaded::getSize() const
{
    return { double(DeviceHelper::getWinSize().width()), kHeight };
}

void HeaderListFilmDownloaded::configHeader(const QVariant &item)
{
    if (item.typeId() == QMetaType::QString)
        m_title = item.toString();
}

void HeaderListFilmDownloaded::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRect rect = option.rect;
    painter->fillRect(rect, JXColor::backgroundColor());
    painter->setPen(JXColor::grayColor());
    painter->setFont(JXFontFormat::bodyBoldFont());
    const QRect text = rect.adjusted(12, 0, -12, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(m_title, painter->font(), text.width()));
}

void HeaderListFilmDownloaded::clickheader()
{
    ScreenPresenter::presentScreen(Shell::current().currentVisibleController(),
                                   new DownloadingViewController, QSize(600, 600));
}
