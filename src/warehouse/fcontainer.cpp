#include "warehouse/fcontainer.h"

#include "platform/grid/typednumber.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "services/bfunction.h"
#include "services/procedure.h"
#include "startup/bmain.h"
#include "startup/leadingnumber.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <memory>

namespace {

fContainer* g_instance = nullptr;

QColor colourOf(qint32 value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A small container drawn for the header band.
QPixmap containerPicture() {
    QPixmap pix(40, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 110), 1.5));
    p.setBrush(QColor(70, 120, 180));
    p.drawRect(QRectF(2, 6, 34, 22));
    p.setPen(QPen(QColor(200, 220, 240), 1));
    for (int x = 8; x < 36; x += 6)
        p.drawLine(QPointF(x, 9), QPointF(x, 25));
    return pix;
}

QFrame* separatorLine() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #8B9097;"));
    return line;
}

} // namespace

fContainer* fContainer::Instance() {
    if (!g_instance)
        g_instance = new fContainer;
    return g_instance;
}

void fContainer::Release() {
    delete g_instance;
    g_instance = nullptr;
}

fContainer::fContainer() {
    setWindowTitle(QStringLiteral("Info Container"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    auto* header = new QFrame;
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: white;"));
    auto* headerRow = new QHBoxLayout(header);
    auto* Image1 = new QLabel;
    Image1->setPixmap(containerPicture());
    auto* lblTitle = new QLabel(QStringLiteral("Info Container"));
    QFont titleFont = font;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    headerRow->addWidget(Image1);
    headerRow->addWidget(lblTitle, 1);

    auto edit = [] {
        auto* e = new QLineEdit;
        e->setMaximumWidth(170);
        return e;
    };
    txtNome = new QLineEdit;
    txtLunghezza = edit();
    txtLarghezza = edit();
    txtAltezza = edit();
    txtQta = edit();
    txtPeso = edit();
    txtCostoMedio = edit();
    txtKmCompresi = edit();
    cboLatoDiCarico = new QComboBox;
    cboIniziaCarico = new QComboBox;

    auto* data = new QGridLayout;
    data->setHorizontalSpacing(12);
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* w) {
        data->addWidget(new QLabel(caption), row, 0);
        data->addWidget(w, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Nome Container"), txtNome);
    addRow(QStringLiteral("Lunghezza"), txtLunghezza);
    addRow(QStringLiteral("Larghezza"), txtLarghezza);
    addRow(QStringLiteral("Altezza"), txtAltezza);
    addRow(QStringLiteral("Quantità"), txtQta);
    addRow(QStringLiteral("Max peso"), txtPeso);
    addRow(QStringLiteral("Lato di carico"), cboLatoDiCarico);
    addRow(QStringLiteral("Inizia carico da"), cboIniziaCarico);
    addRow(QStringLiteral("Costo medio"), txtCostoMedio);
    addRow(QStringLiteral("Km compr. in tariffa"), txtKmCompresi);

    dtDaData = new QDateEdit;
    dtAData = new QDateEdit;
    for (QDateEdit* d : {dtDaData, dtAData}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Da data")), 0, 0);
    dates->addWidget(dtDaData, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("A data")), 1, 0);
    dates->addWidget(dtAData, 1, 1);

    auto* rqdTot = new QFrame;
    rqdTot->setFrameShape(QFrame::Box);
    rqdTot->setStyleSheet(QStringLiteral("QFrame { background: white; border: 1px solid #8B9097; } "
                                         "QLabel { border: none; }"));
    QFont big = font;
    big.setPointSizeF(27.75);
    lblTotKm = new QLabel(QStringLiteral("0"));
    lblTotKm->setFont(big);
    lblTotKm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new QLabel(QStringLiteral("Km"));
    Label1->setFont(big);
    auto* totRow = new QHBoxLayout(rqdTot);
    totRow->addWidget(lblTotKm, 1);
    totRow->addWidget(Label1);
    lblKmPercorsi = new QLabel;

    auto* right = new QVBoxLayout;
    right->addLayout(dates);
    right->addWidget(separatorLine());
    right->addWidget(rqdTot);
    right->addWidget(lblKmPercorsi);
    right->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(data, 1);
    middle->addSpacing(16);
    middle->addLayout(right);

    chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(36, 4, 8, 4));
    m_chartView = new QChartView(chart);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(230);

    cmdSalvaModifiche = new QPushButton(QStringLiteral("Salva modifiche"));
    connect(cmdSalvaModifiche, &QPushButton::clicked, this, [this] { cmdSalvaModifiche_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSalvaModifiche);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addLayout(middle);
    body->addWidget(separatorLine());
    body->addWidget(m_chartView, 1);
    body->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addWidget(separatorLine());
    outer->addLayout(body, 1);
    setFixedSize(620, 600);

    Form_Load();
    // Connected after the load set the dates, so the load's own settings
    // run no calculation while the limit box is still empty.
    connect(dtDaData, &QDateEdit::dateChanged, this, [this] { dtDaData_SelChange(); });
    connect(dtAData, &QDateEdit::dateChanged, this, [this] { dtAData_SelChange(); });
}

void fContainer::Form_Load() {
    Procedure proc(QStringLiteral("fContainer.Form_Load"));
    proc.run([&] {
        proc.at(1000);
        cboLatoDiCarico->addItems({QStringLiteral("Larghezza"), QStringLiteral("Lunghezza")});
        cboLatoDiCarico->setCurrentIndex(LatoDiCarico);
        proc.at(1005);
        cboIniziaCarico->addItems({QStringLiteral("Sinistra"), QStringLiteral("Destra")});
        cboIniziaCarico->setCurrentIndex(InizioCarico);
        proc.at(1010);
        dtDaData->setDate(QDate::currentDate());
        dtAData->setDate(QDate::currentDate());
        SalvaDatiContainer = false;
    });
}

void fContainer::AggiornaCombo() {
    Procedure proc(QStringLiteral("fContainer.AggiornaCombo"));
    proc.run([&] {
        proc.at(1000);
        cboLatoDiCarico->setCurrentIndex(LatoDiCarico);
        cboIniziaCarico->setCurrentIndex(InizioCarico);
    });
}

void fContainer::CalcolaKm() {
    Procedure proc(QStringLiteral("fContainer.CalcolaKm"));
    proc.run([&] {
        proc.at(1000);
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        auto* series = new QBarSeries;
        m_bars = new QBarSet(QStringLiteral("Km"));
        m_bars->setColor(colourOf(kWithinLimit));
        m_bars->setSelectedColor(colourOf(kOverLimit));
        m_bars->setBorderColor(QColor(66, 66, 66));
        series->append(m_bars);

        proc.at(1005);
        const QString crlf = QStringLiteral("\r\n");
        const QString from = bFunction::FormatDataENG(dtDaData->date());
        const QString to = bFunction::FormatDataENG(dtAData->date());
        const QString sql =
            QStringLiteral("SELECT ") + crlf +
            QStringLiteral("  Sum(PC04_ROUTES.PC04_KM_TER) AS TOTKM") + crlf +
            QStringLiteral(", PC02_CONTAINERS.PC02_CONTID_MG01 as IDCONT") + crlf +
            QStringLiteral(", PC01_HEAD.PC01_DATASPED as DATASPED") + crlf +
            QStringLiteral("FROM (PC01_HEAD ") + crlf +
            QStringLiteral("INNER JOIN PC02_CONTAINERS ON PC01_HEAD.PC01_ID = "
                           "PC02_CONTAINERS.PC02_ID_PC01)") +
            crlf +
            QStringLiteral(
                "INNER JOIN PC04_ROUTES ON PC01_HEAD.PC01_ID = PC04_ROUTES.PC04_ID_PC01") +
            crlf +
            QStringLiteral("GROUP BY PC02_CONTAINERS.PC02_CONTID_MG01, PC01_HEAD.PC01_DATASPED") +
            crlf + QStringLiteral("HAVING PC01_HEAD.PC01_DATASPED >=#") + from +
            QStringLiteral("# ") + crlf + QStringLiteral("And PC01_HEAD.PC01_DATASPED <=#") + to +
            QStringLiteral("#") + crlf + QStringLiteral("And PC02_CONTAINERS.PC02_CONTID_MG01 = ") +
            bFunction::FormatoDB(IdContainer, bFunction::Intero, false).toString() + crlf;
        if (!bMain::cnDati)
            throw std::runtime_error("Connessione al database mancante");
        const std::shared_ptr<jet::Recordset> rs = bMain::cnDati->Execute(sql);

        proc.at(1010);
        // An empty limit (or one that is no number) is no limit: every bar
        // stays within it.
        const std::optional<double> limit = TypedNumber::read(txtKmCompresi->text());
        QStringList labels;
        double total = 0;
        double largest = 0;
        int day = -1;
        for (long i = 0; rs && i < rs->RecordCount(); ++i) {
            rs->setAbsolutePosition(i + 1);
            const QVariant km = rs->Fields(QStringLiteral("TOTKM")).Value();
            const double value = LeadingNumber::roundHalfEven(km.isNull() ? 0 : km.toDouble());
            ++day;
            total += value;
            largest = std::max(largest, value);
            const QVariant shipped = rs->Fields(QStringLiteral("DATASPED")).Value();
            labels << QLatin1Char(' ') + QLocale().toString(shipped.toDate(), QLocale::ShortFormat);
            m_bars->append(value);
            if (limit && *limit < value)
                m_bars->selectBar(day);
        }
        chart->addSeries(series);

        proc.at(1015);
        lblTotKm->setText(QLocale().toString(qint64(total)));
        lblKmPercorsi->setText(QStringLiteral("Km percorsi dal ") +
                               dtDaData->date().toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral(" al ") +
                               dtAData->date().toString(QStringLiteral("dd/MM/yyyy")));
        proc.at(1020);
        // An empty period says so rather than leaving a blank box.
        chart->setTitle(day < 0 ? QStringLiteral("Nessun viaggio del container nel periodo scelto")
                                : QString());
        if (day >= 0) {
            auto* x = new QBarCategoryAxis;
            x->append(labels);
            x->setTitleText(QStringLiteral("Tempo"));
            x->setLabelsAngle(315);
            x->setTruncateLabels(false);
            auto* y = new QValueAxis;
            y->setTitleText(QStringLiteral("Km"));
            y->setRange(0, largest);
            y->setLabelFormat(QStringLiteral("%.0f"));
            chart->addAxis(x, Qt::AlignBottom);
            chart->addAxis(y, Qt::AlignLeft);
            series->attachAxis(x);
            series->attachAxis(y);
        }
    });
}

QList<double> fContainer::barValues() const {
    QList<double> values;
    for (int i = 0; m_bars && i < m_bars->count(); ++i)
        values << m_bars->at(i);
    return values;
}

QList<bool> fContainer::barsOverLimit() const {
    QList<bool> over;
    for (int i = 0; m_bars && i < m_bars->count(); ++i)
        over << m_bars->isBarSelected(i);
    return over;
}

QStringList fContainer::barLabels() const {
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return {};
    return static_cast<QBarCategoryAxis*>(axes.first())->categories();
}

void fContainer::dtDaData_SelChange() {
    Procedure proc(QStringLiteral("fContainer.dtDaData_SelChange"));
    proc.run([&] { CalcolaKm(); });
}

void fContainer::dtAData_SelChange() {
    Procedure proc(QStringLiteral("fContainer.dtAData_SelChange"));
    proc.run([&] { CalcolaKm(); });
}

void fContainer::storeListPositions() {
    LatoDiCarico = qint16(cboLatoDiCarico->currentIndex());
    InizioCarico = qint16(cboIniziaCarico->currentIndex());
}

void fContainer::cmdSalvaModifiche_Click() {
    Procedure proc(QStringLiteral("fContainer.cmdSalvaModifiche_Click"));
    proc.run([&] {
        proc.at(1000);
        storeListPositions();
        SalvaDatiContainer = true;
        QDialog::done(QDialog::Accepted);
    });
}

void fContainer::showEvent(QShowEvent* event) {
    // Every showing starts unconfirmed.
    SalvaDatiContainer = false;
    QDialog::showEvent(event);
}

void fContainer::done(int result) {
    Procedure proc(QStringLiteral("fContainer.Form_Unload"));
    proc.run([&] { storeListPositions(); });
    QDialog::done(result);
}
