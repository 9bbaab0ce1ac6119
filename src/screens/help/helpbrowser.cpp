// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// help — 帮助
#include "screens/help/helpbrowser.h"

#include "screens/help/helptopics.h"
#include "widgets/messages.h"
#include "widgets/picture.h"
#include "widgets/registry.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace vestrolo {

namespace {

// Draws a tree's branches the classic way: dotted lines between the nodes
// and a plus or minus box at every node with children. Everything else is
// drawn by the application's own style.
class BranchLineStyle : public QProxyStyle {
public:
    BranchLineStyle() : m_lines(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_IndicatorBranch && m_lines)
            m_lines->drawPrimitive(element, option, painter, widget);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    std::unique_ptr<QStyle> m_lines;
};

// Picture n of the tree's image list, the same whether selected or not.
QIcon picture(int n)
{
    const QPixmap pixmap = sharpPicture(QStringLiteral(":/images/help%1.png").arg(n));
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

} // namespace

HelpBrowser::HelpBrowser() : Screen(QStringLiteral("help"), QStringLiteral("帮助"))
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("topics"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(18);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setUniformRowHeights(true);
    m_tree->setSortingEnabled(false);
    auto *style = new BranchLineStyle;
    style->setParent(m_tree);
    m_tree->setStyle(style);
    m_tree->setMinimumSize(220, 420);

    // Each group, then its topics; the groups start collapsed.
    for (const HelpTopics::Group &group : HelpTopics::groups()) {
        auto *node = new QTreeWidgetItem(m_tree, {group.caption});
        node->setIcon(0, picture(group.picture));
        for (const QString &topic : group.topics) {
            auto *leaf = new QTreeWidgetItem(node, {topic});
            leaf->setIcon(0, picture(HelpTopics::kTopicPicture));
        }
    }
    m_tree->collapseAll();

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("topicText"));
    m_text->setReadOnly(true);
    m_text->setMinimumSize(460, 420);

    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setAutoDefault(false);
    exit->setMinimumWidth(80);

    auto *panes = new QHBoxLayout;
    panes->addWidget(m_tree);
    panes->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeChosen(item); });
    // Moving through the tree with the keys chooses nodes as clicks do.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_tree->hasFocus())
            nodeChosen(item);
    });
    connect(exit, &QPushButton::clicked, this, &HelpBrowser::askToLeave);
}

void HelpBrowser::nodeChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Topics are found by their whole caption; a node of no topic leaves the
    // text shown as it is.
    const QString text = HelpTopics::text(item->text(0));
    if (text.isEmpty())
        return;
    // The box shows one line per line of the text, whatever ends its lines.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    update();
}

void HelpBrowser::askToLeave()
{
    if (Messages::question(this, QStringLiteral("帮助"), QStringLiteral("真的想要退出吗？")))
        closeScreen();
}

VESTROLO_REGISTER_SCREEN("help", HelpBrowser)

} // namespace vestrolo
