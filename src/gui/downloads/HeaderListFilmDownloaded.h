#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"

#include <QString>

// The offline list's section header: a grey title that opens the "Downloading"
// screen when tapped.
class HeaderListFilmDownloaded : public BaseCollectionReusableView
{
    Q_OBJECT
public:
    static constexpr double kHeight = 50;

    explicit HeaderListFilmDownloaded(const AppSeams &seams, QObject *parent = nullptr);

    QSizeF getSize() const override;
    void configHeader(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    void selectHeader() override { clickheader(); }

    QString title() const { return m_title; }
    // Opens the "Downloading" screen.
    void clickheader();

private:
    AppSeams m_seams;
    QString m_title;
};
