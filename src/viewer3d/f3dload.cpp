// f3D: reading the 3D database and loading one container into the view, the
// load list and the container panel.
#include "viewer3d/f3d.h"

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "render3d/draw3d.h"
#include "services/apperror.h"
#include "services/bfunction.h"
#include "services/cfunction.h"
#include "services/filesteps.h"
#include "services/filework.h"
#include "services/mousepointer.h"
#include "services/numbertext.h"
#include "services/offwindowthread.h"
#include "services/procedure.h"
#include "services/resumenext.h"
#include "services/servicehost.h"
#include "startup/bmain.h"
#include "viewer3d/loadlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QThread>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

cFunction& services() {
    if (!bMain::oFunction)
        throw AppError(QStringLiteral("Object variable or With block variable not set"));
    return *bMain::oFunction;
}

QVariant field(jet::Recordset& rs, const char* name) {
    return rs.Fields(QString::fromLatin1(name)).Value();
}

bool hasRows(const jet::Recordset* rs) {
    return rs && !(rs->BOF() && rs->EOF_());
}

bool hasCurrentRow(const jet::Recordset* rs) {
    return rs && !rs->BOF() && !rs->EOF_();
}

// A value as the panel writes it: its plain text, trimmed; empty for none.
QString plain(const QVariant& value) {
    const QVariant v = bFunction::NVL(value, QString());
    if (v.typeId() == QMetaType::Double)
        return NumberText::sql(v.toDouble());
    return v.toString().trimmed();
}

// Loaded through the width side when MG07_LATOCARICO is 0 or empty.
bool loadedFromWidth(jet::Recordset& containers) {
    return bFunction::NVL(field(containers, "MG07_LATOCARICO"), 0).toInt() == 0;
}

bool loadedRightToLeft(jet::Recordset& containers) {
    return bFunction::NVL(field(containers, "MG07_LATOINIZIO"), 0).toInt() != 0;
}

// The loads of the shown container, in loading order.
const QString kLoadOrder = QStringLiteral(" MG04_ORDER ASC");

// The filter that narrows the loads to the container `c` stands on.
QString containerFilterOf(jet::Recordset& c) {
    const auto number = [&](const char* name) {
        return NumberText::sql(bFunction::NVL(field(c, name), 0).toDouble());
    };
    return QStringLiteral(" MG04_CONTID_MG01 = ") + number("MG07_CONTID_MG01") +
           QStringLiteral(" and MG04_CONTNUM = ") + number("MG07_CONTNUM") +
           QStringLiteral(" and MG04_CONTCOUNT = ") + number("MG07_CONTCOUNT");
}

} // namespace

bool f3D::ticked(const QCheckBox* box) {
    return box->checkState() == Qt::Checked;
}

QString f3D::containerFilter() const {
    return containerFilterOf(*rst3Dcontainer);
}

void f3D::RefreshContainer3D() {
    Procedure proc(QStringLiteral("f3D.RefreshContainer3D"));
    proc.run([&] {
        proc.at(1000);
        Draw3D1();
        // Every opening sets its own caption and info text, also on a viewer
        // that was loaded before.
        applyModeTexts();
        LeggiDatabase3D();
        proc.at(1005);
        m_draw->setHighlightsLast(ticked(chkHighlightLast));
        proc.at(1010);
        VisualDatiContainer();
        proc.at(1015);
        m_draw->setDrawFinoA(1);
        proc.at(1020);
        cmd3dContInizio_Click();
        proc.at(1025);
        // The container buttons serve any plan with containers, even when its
        // first container is empty; the load and step buttons follow the
        // shown container; printing needs at least one load.
        const bool containers = rst3Dcontainer && rst3Dcontainer->RecordCount() > 0;
        AbilitaPulsantiNav(containers);
        enableLoadCommands();
        cmdStampa->setEnabled(containers && m_hasLoads);
        proc.at(1030);
        cmdZoomAll_Click();
        proc.at(1035);
        if (TipoVisualizzazione == 1 && hasCurrentRow(rst3Dcontainer.get())) {
            const QVariant date = field(*rst3Dcontainer, "MG07_DATA");
            lblInfo->setText(
                QStringLiteral("Piano di Carico n.") +
                plain(field(*rst3Dcontainer, "MG07_COUNTER")) + QStringLiteral(" del ") +
                (date.isNull() ? QString()
                               : QLocale().toString(date.toDate(), QStringLiteral("dd/MM/yyyy"))));
        }
        proc.at(1040);
        ResizePicInfo();
    });
}

void f3D::LeggiDatabase3D() {
    Procedure proc(QStringLiteral("f3D.LeggiDatabase3D"));
    proc.run([&] {
        // A plan of a million boxes takes seconds to read and to narrow to
        // its first container in loading order: beside the window, which answers meanwhile
        // under the busy pointer, held with its progress moving when it is
        // the program's. The recordsets are then handed to the window's
        // thread; nothing else uses cn3D meanwhile.
        const MousePointer::HourglassWhile busy;
        std::optional<FileWork> work;
        if (ServiceHost* host = ServiceHost::instance())
            work.emplace(*host);
        const auto beside = [&work](const std::function<void()>& step) {
            if (work)
                work->run(step);
            else
                OffWindowThread::runTurningLoop(step);
        };
        proc.at(1000);
        if (!openDatabase(beside)) {
            rst3Dcontainer.reset();
            rst3Dpallet.reset();
            return;
        }
        QThread* const windowThread = thread();
        std::shared_ptr<jet::Recordset> containers;
        std::shared_ptr<jet::Recordset> pallets;
        std::optional<bool> loads;
        // What was made is the viewer's, also when a step failed.
        const auto handOver = qScopeGuard([&] {
            if (containers)
                rst3Dcontainer = containers;
            if (pallets)
                rst3Dpallet = pallets;
            if (loads)
                m_hasLoads = *loads;
        });
        beside([&] {
            FileSteps::checkpoint("read 3D database");
            proc.at(1005);
            containers = std::make_shared<jet::Recordset>();
            containers->moveToThread(windowThread);
            containers->Open(
                QStringLiteral("select * from [MG07_OPTIM_CONT] order by MG07_CONTCOUNT asc"),
                *cn3D);
            proc.at(1010);
            pallets = std::make_shared<jet::Recordset>();
            pallets->moveToThread(windowThread);
            pallets->Open(
                QStringLiteral(
                    "select * from [MG04_OPTIMIZED] order by MG04_CONTNUM asc, MG04_ORDER asc"),
                *cn3D);
            loads = hasRows(pallets.get());
            proc.at(1015);
            if (*loads && hasCurrentRow(containers.get())) {
                pallets->setFilter(containerFilterOf(*containers));
                pallets->setSort(kLoadOrder);
            }
        });
    });
}

void f3D::CaricaContainerCorrente() {
    Procedure proc(QStringLiteral("f3D.CaricaContainerCorrente"));
    proc.run([&] {
        proc.at(1000);
        if (!hasRows(rst3Dcontainer.get()))
            return;
        jet::Recordset& c = *rst3Dcontainer;
        proc.at(1005);
        m_draw->setContainerW(field(c, "MG07_WIDTH").toFloat());
        m_draw->setContainerL(field(c, "MG07_LENGTH").toFloat());
        m_draw->setContainerH(field(c, "MG07_HIEGHT").toFloat());
        proc.at(1010);
        m_draw->setLoadFromWidth(loadedFromWidth(c));
        m_draw->setLoadRightToLeft(loadedRightToLeft(c));
        proc.at(1015);
        m_draw->setShowTextOnBox(ticked(chkShowTextOnBox));
        proc.at(1020);
        cItems* items = m_draw->Items();
        items->Clear();
        const QSignalBlocker quietList(lst3Dpallet);
        lst3Dpallet->clear();
        lst3Dpallet->hide();
        proc.at(1025);
        jet::Recordset& p = *rst3Dpallet;
        // The read narrowed the loads to the first container and put them in
        // order beside the window. A filter or a sort set again would walk
        // every load of the plan on the window's thread, for the same rows.
        if (const QString filter = containerFilter(); p.Filter() == filter)
            p.MoveFirst();
        else
            p.setFilter(filter);
        if (p.Sort() != kLoadOrder)
            p.setSort(kLoadOrder);
        proc.at(1030);
        lblTotPallet->setText(QStringLiteral("1 di ") + QString::number(p.RecordCount()));
        proc.at(1035);
        if (hasRows(&p)) {
            cFunction& fn = services();
            qint32 running = 0;
            // The renderer shares one label texture among the items of one
            // box type, which it takes as a 32-bit number: the scene's
            // pallets are numbered in the order they first come, so that a
            // pallet id beyond 32 bits is never cut into another's.
            QHash<qint64, qint32> boxTypes;
            while (!p.EOF_()) {
                ++running;
                const qint64 id = field(p, "MG04_ID").toLongLong();
                const qint64 pallet = field(p, "MG04_BOXID_MG02").toLongLong();
                auto boxType = boxTypes.constFind(pallet);
                if (boxType == boxTypes.constEnd())
                    boxType = boxTypes.insert(pallet, qint32(boxTypes.size() + 1));
                const qint32 colour = bFunction::NVL(field(p, "MG04_BOXCOLOR"), 0).toInt();
                qint16 r = 0, g = 0, b = 0;
                fn.LongToRGB(colour, r, g, b);
                const auto item = items->Add(
                    QString::number(id) + u'K', id, running, field(p, "MG04_POSX").toDouble(),
                    field(p, "MG04_POSZ").toDouble(), field(p, "MG04_POSY").toDouble(),
                    field(p, "MG04_WIDTH").toDouble(), field(p, "MG04_LENGTH").toDouble(),
                    field(p, "MG04_HEIGHT").toDouble(), r, g, b, 2,
                    field(p, "MG04_BOXCODE").toString(), QString::number(*boxType),
                    field(p, "MG04_STEPVIEWX").toInt(), field(p, "MG04_STEPVIEWY").toInt());
                if (!item)
                    throw AppError(QStringLiteral("The load ") + QString::number(id) +
                                   QStringLiteral(" could not be added to the scene."));
                auto* entry = new QListWidgetItem;
                LoadList::store(*entry, LoadList::makeEntry(*item, fn.ColourToHTML(colour),
                                                            plain(field(p, "MG04_DESTIN"))));
                lst3Dpallet->addItem(entry);
                p.MoveNext();
            }
            p.MoveFirst();
        }
        proc.at(1040);
        lst3Dpallet->show();
        proc.at(1045);
        m_draw->LoadAllTextures();
        proc.at(1050);
        m_draw->setShowMeters(ticked(chkMetro));
        proc.at(1055);
        m_draw->setDrawFinoA(1);
        // A container is shown from its first load with step view off, as the
        // first-load command leaves it. A container without loads has no
        // load command to do so, and would otherwise be drawn in the step
        // view of the one before, whose loads it does not have.
        m_draw->setActiveStopView(false);
        m_draw->setCurrentStopView(0);
        proc.at(1060);
        m_draw->ZoomAll();
        m_draw->ZoomAll();
        proc.at(1065);
        PosCurr = 1;
        enableLoadCommands();
        VisualDatiPallet();
    });
}

void f3D::VisualDatiContainer() {
    Procedure proc(QStringLiteral("f3D.VisualDatiContainer"));
    proc.run([&] {
        proc.at(1000);
        const long count = rst3Dcontainer ? rst3Dcontainer->RecordCount() : 0;
        grp3Dcontainer->setTitle(QStringLiteral("Container ") + QString::number(ContCurr) +
                                 QStringLiteral(" di ") + QString::number(count));
        if (!hasCurrentRow(rst3Dcontainer.get()))
            return;
        jet::Recordset& c = *rst3Dcontainer;
        proc.at(1005);
        lblContNome->setText(plain(field(c, "MG07_CONTNAME")));
        lblContNum->setText(plain(field(c, "MG07_CONTNUM")));
        lblContDimens->setText(QStringLiteral("Ln.") + plain(field(c, "MG07_LENGTH")) +
                               QStringLiteral(" Lr.") + plain(field(c, "MG07_WIDTH")) +
                               QStringLiteral(" Al.") + plain(field(c, "MG07_HIEGHT")));
        proc.at(1010);
        lblContLatoCarico->setText(loadedFromWidth(c) ? QStringLiteral("Larghezza")
                                                      : QStringLiteral("Lunghezza"));
        lblContDirezCarico->setText(loadedRightToLeft(c) ? QStringLiteral("da Destra a Sinistra")
                                                         : QStringLiteral("da Sinistra a Destra"));
        proc.at(1015);
        const double used = bFunction::NVL(field(c, "MG07_PERCUSO"), 0).toDouble();
        // The bar counts tenths of a percent.
        prgContCarico->setValue(qBound(0, qRound(used * 10), prgContCarico->maximum()));
        const QLocale locale;
        lblSpazioUtilizzato->setText(locale.toString(used, 'f', 1) + u'%');
        lblSpazioLibero->setText(locale.toString(100 - used, 'f', 1) + u'%');
        proc.at(1020);
        const double cost = bFunction::NVL(field(c, "MG07_COSTO"), 0).toDouble();
        lblCostoCamion->setText(locale.toString(cost, 'f', 2));
        lblValUtilizzato->setText(locale.toString(cost / 100 * used, 'f', 2));
    });
}

void f3D::VisualDatiPallet() {
    const QSignalBlocker quietList(lst3Dpallet);
    ResumeNext skip;
    skip.step([&] { lst3Dpallet->setCurrentRow(PosCurr - 1); });
}

void f3D::AbilitaPulsantiNav(bool bValore) {
    Procedure proc(QStringLiteral("f3D.AbilitaPulsantiNav"));
    proc.run([&] {
        proc.at(1000);
        for (QToolButton* b : {cmd3dContInizio, cmd3dContIndietro, cmd3dContAvanti, cmd3dContFine,
                               cmd3dBoxInizio, cmd3dBoxIndietro, cmd3dBoxAvanti, cmd3dBoxFine})
            b->setEnabled(bValore);
    });
}

void f3D::enableLoadCommands() {
    const bool loads = hasRows(rst3Dpallet.get());
    for (QToolButton* b :
         {cmd3dBoxInizio, cmd3dBoxIndietro, cmd3dBoxAvanti, cmd3dBoxFine, cmdStepViewNext})
        b->setEnabled(loads);
}
