/*
 * Builds a small scrolling page around a real comments section and records what the section tells
 * its delegate. Tests start a load through section, wait for loads to rise and then read the
 * widgets, which are left public for that.
 */
#pragma once

#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXDetailRateCell.h"
#include "gui/ui/screens/BaseViewController.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "support/widgets/InstalledSeams.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// A stand-in for the film's description table: a scroll area holding a short
// description, the rating row and the comments section, wired the way the detail
// screen wires them.
class CommentsHost : public BaseViewController, public JXCommentsSectionDelegate
{
public:
    explicit CommentsHost(QWidget *parent = nullptr)
        : BaseViewController(parent)
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, JXColor::backgroundColor());
        setPalette(palette);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        description = new QLabel(content);
        description->setWordWrap(true);
        description->setMargin(10);
        description->setStyleSheet(QStringLiteral("color: rgb(146,146,148);"));
        column->addWidget(description);
        section = new JXCommentsSection(installedSeams(), content);
        // Set before a test calls setFilm, so the first load is already counted.
        section->setDelegate(this);
        // The rating row comes from the section but is laid out above it as a separate widget,
        // hence the explicit show.
        column->addWidget(section->rateCell());
        section->rateCell()->show();
        column->addWidget(section);
        column->addStretch();
        scroll->setWidget(content);
        outer->addWidget(scroll);
    }

    // Rises for each report, including the one for a refused page, so tests compare it with an
    // earlier value.
    void commentsSectionDidLoadData(JXCommentsSection *) override { ++loads; }
    void commentsSectionSetTabBarHidden(JXCommentsSection *, bool hidden) override
    {
        tabBarHidden = hidden;
    }

    // Child widgets belong to their Qt parents; these pointers live as long as the host.
    QScrollArea *scroll = nullptr;
    QLabel *description = nullptr;
    JXCommentsSection *section = nullptr;
    int loads = 0;
    bool tabBarHidden = false;
};
