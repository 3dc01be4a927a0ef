#pragma once

#include "gui/ui/ground/JXBaseView.h"

class QLabel;

// The header of the user-information screen: a blurred cover, the avatar and the
// user's name. Only that screen, which nothing opens, uses it (README, Layout).
class JXUserInfoHeader : public JXBaseView
{
    Q_OBJECT
public:
    explicit JXUserInfoHeader(QWidget *parent = nullptr);

    QLabel *imageAvatar() const { return m_imageAvatar; }
    QLabel *labelNameUser() const { return m_labelNameUser; }
    void setCover(const QImage &cover);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_cover;
    QLabel *m_imageAvatar = nullptr;
    QLabel *m_labelNameUser = nullptr;
};
