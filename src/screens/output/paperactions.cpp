// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/output/paperactions.h"

#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/output/printing.h"
#include "widgets/resultgrid.h"
#include "widgets/screen.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace vestrolo {

namespace PaperActions {

namespace {

// The documents of one screen, kept with it.
class Registered : public QObject {
public:
    // Owned by the screen, so the registered documents go when it goes. The class has no Q_OBJECT
    // and findChild sees it as a plain QObject, so the name alone identifies it and must stay
    // unique among the screen's direct children.
    explicit Registered(Screen *screen) : QObject(screen) { setObjectName(QStringLiteral("paperActions")); }
    std::vector<Document> documents;
};

// Null until add() has run once for this screen; add() and showMenu() both decide by that.
Registered *registeredOf(Screen *screen)
{
    // Direct children only, so a screen nested deeper in this one keeps its own documents to
    // itself.
    return screen->findChild<Registered *>(QStringLiteral("paperActions"), Qt::FindDirectChildrenOnly);
}

QString entryText(Way way, const QString &what)
{
    switch (way) {
    case Way::Preview:
        return QStringLiteral("打印预览%1...").arg(what);
    case Way::Print:
        return QStringLiteral("打印%1...").arg(what);
    case Way::Pdf:
        // The PDF text is returned after the switch, which leaves a return on every path.
        break;
    }
    return QStringLiteral("%1输出PDF...").arg(what);
}

// The way shared by the screen's menu, its print key and the grids' entries: the document is made
// anew at each choice, then handed to run(). A false from guarded() ends it without the `missing`
// notice, which is kept for a make() that succeeded but had nothing to print.
void build(QWidget *parent, Way way, const Build &make, const QString &missing)
{
    std::optional<PaperDocument> document;
    if (!guarded(parent, [&] { document = make(); }))
        return;
    if (!document) {
        Messages::notice(parent, QStringLiteral("操作失败！"), missing);
        return;
    }
    run(parent, way, *document);
}

// The three entries of a document, appended to a menu.
void addEntries(QMenu *menu, QWidget *parent, const QString &what, const std::function<void(Way)> &act, bool printKey)
{
    for (const Way way : {Way::Preview, Way::Print, Way::Pdf}) {
        // The entry outlives this call, so it takes its own copy of `act`; `parent` as context
        // ends the connection with that widget.
        QAction *entry = menu->addAction(entryText(way, what), parent, [act, way] { act(way); });
        if (printKey && way == Way::Preview) {
            entry->setShortcut(QKeySequence::Print);
            // Some platforms hide shortcuts in context menus unless asked to show them.
            entry->setShortcutVisibleInContextMenu(true);
        }
    }
}

void addPaperChoice(QMenu *menu, const QString &what)
{
    QMenu *paper = menu->addMenu(QStringLiteral("%1纸张").arg(what));
    paper->setObjectName(QStringLiteral("paper"));
    // An action group is exclusive by default, so ticking one paper unticks the other.
    auto *choices = new QActionGroup(paper);
    // Read each time the menu is built, so the tick follows the latest choice.
    const Paper now = Printing::billPaper();
    for (const auto &[caption, kind] :
         {std::pair{QStringLiteral("A4"), Paper::A4}, std::pair{QStringLiteral("80毫米小票"), Paper::Receipt80}}) {
        QAction *choice = paper->addAction(caption);
        choice->setCheckable(true);
        choice->setChecked(now == kind);
        choices->addAction(choice);
        // `triggered` comes from the user's choice and not from setChecked() above, so building
        // the menu never writes the setting. The init-capture copies the loop's binding, which is
        // gone by the time of the click.
        QObject::connect(choice, &QAction::triggered, paper, [kind = kind] { Printing::setBillPaper(kind); });
    }
}

} // namespace

void run(QWidget *parent, Way way, const PaperDocument &document)
{
    guarded(parent, [&] {
        // The paper follows the document's own fitsReceipt, while Document::bill only decides
        // whether the menu offers the choice; the two have to agree. A document without
        // fitsReceipt goes on A4 even when receipt paper is remembered.
        DocumentPrintable printable(document, document.fitsReceipt ? Printing::billPaper() : Paper::A4);
        switch (way) {
        case Way::Preview:
            Printing::preview(parent, printable);
            break;
        case Way::Print:
            Printing::print(parent, printable);
            break;
        case Way::Pdf:
            Printing::savePdf(parent, printable);
            break;
        }
    });
}

void add(Screen *screen, Document document)
{
    Registered *registered = registeredOf(screen);
    // Only the first document of a screen sets up the menu; connecting again would open one menu
    // per document at each right click.
    if (!registered) {
        registered = new Registered(screen);
        screen->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(screen, &QWidget::customContextMenuRequested, screen,
                         [screen](const QPoint &pos) { showMenu(screen, screen->mapToGlobal(pos)); });
    }
    if (document.printKey) {
        // The lambda copies the builder and the notice because `document` is moved away at the end
        // of this method.
        ScreenOutput::of(screen)->setDocumentPreview(
            [screen, make = document.build, missing = document.missing] { build(screen, Way::Preview, make, missing); });
    }
    for (ResultGrid *grid : document.grids) {
        GridOutput *output = GridOutput::of(grid);
        for (const Way way : {Way::Preview, Way::Print, Way::Pdf})
            output->addAction(entryText(way, document.what), [screen, way, make = document.build, missing = document.missing] {
                build(screen, way, make, missing);
            });
    }
    // Has to stay last: everything above still reads `document`, and the move leaves it emptied.
    // The order of the add() calls is the order in the menu.
    registered->documents.push_back(std::move(document));
}

// Bypasses the screen's registry, so these entries appear neither in showMenu() nor behind the
// print key.
void addForRow(ResultGrid *grid, const QString &what, std::function<std::optional<PaperDocument>(const Row &)> make,
               const QString &missing)
{
    GridOutput *output = GridOutput::of(grid);
    for (const Way way : {Way::Preview, Way::Print, Way::Pdf})
        output->addRowAction(entryText(way, what), [grid, way, make, missing](const Row &row) {
            // The inner lambda may hold `row` by reference, since build() calls it before
            // returning; the outer one is kept by the grid's menu and so copies `make`.
            build(
                grid, way, [&] { return make(row); }, missing);
        });
}

QMenu *showMenu(Screen *screen, const QPoint &global)
{
    Registered *registered = registeredOf(screen);
    if (!registered)
        return nullptr;
    auto *menu = new QMenu(screen);
    menu->setObjectName(QStringLiteral("paperMenu"));
    // The menu deletes itself on closing, so a caller must not keep the pointer beyond that. One
    // that is never shown stays a child of the screen until the screen goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    bool first = true;
    for (const Document &document : registered->documents) {
        if (!first)
            menu->addSeparator();
        first = false;
        addEntries(
            menu, screen, document.what,
            [screen, make = document.build, missing = document.missing](Way way) { build(screen, way, make, missing); },
            document.printKey);
        if (document.bill)
            addPaperChoice(menu, document.what);
    }
    // popup() returns at once, unlike exec(), so the caller receives the menu while it is still
    // open.
    if (!global.isNull())
        menu->popup(global);
    return menu;
}

} // namespace PaperActions

} // namespace vestrolo
