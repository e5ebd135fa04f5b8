// The field tables of the import targets and the per-column value facts.
#include "import/importtargets.h"

#include <QHash>
#include <QSet>

namespace {

const QString intero = QStringLiteral("numero intero");
const QString virgola = QStringLiteral("numero con virgola");
const QString booleano = QStringLiteral("booleano (true/false)");
const QString rotazione = QStringLiteral("0 tutte - 1 solo verticale");

QString testo(int size) {
    return QStringLiteral("testo (max %1 car.)").arg(size);
}

std::vector<ImportTarget> buildTargets() {
    std::vector<ImportTarget> targets;
    targets.push_back(
        {QStringLiteral("Containers"),
         0,
         1,
         QStringLiteral("MG01_CONTAINERS"),
         QStringLiteral("MG01_NAME"),
         QStringLiteral(".bdk_cont"),
         {
             {QStringLiteral("Nome"), QStringLiteral("MG01_NAME"), testo(50), true},
             {QStringLiteral("Disponibile"), QStringLiteral("MG01_DISPONIBILE"), booleano, false},
             {QStringLiteral("Qta"), QStringLiteral("MG01_QTA"), intero, false},
             {QStringLiteral("Larghezza"), QStringLiteral("MG01_WIDTH"), intero, true},
             {QStringLiteral("Lunghezza"), QStringLiteral("MG01_LENGTH"), intero, true},
             {QStringLiteral("Altezza"), QStringLiteral("MG01_HIEGHT"), intero, true},
             {QStringLiteral("Lato di carico"), QStringLiteral("MG01_LATOCARICO"),
              QStringLiteral("0 larghezza - 1 lunghezza"), false},
             {QStringLiteral("Lato di inizio"), QStringLiteral("MG01_LATOINIZIO"),
              QStringLiteral("0 sinistra - 1 destra"), false},
             {QStringLiteral("Costo"), QStringLiteral("MG01_COSTO"), virgola, false},
             {QStringLiteral("Max peso supportato"), QStringLiteral("MG01_MAXWEIGHT"), intero,
              false},
         }});
    targets.push_back(
        {QStringLiteral("Magazzino"),
         1,
         2,
         QStringLiteral("MG02_BOXES"),
         QStringLiteral("MG02_CODE"),
         QStringLiteral(".bdk_mag"),
         {
             {QStringLiteral("Codice"), QStringLiteral("MG02_CODE"), testo(25), true},
             {QStringLiteral("Descrizione"), QStringLiteral("MG02_NAME"), testo(50), false},
             {QStringLiteral("Disponibile"), QStringLiteral("MG02_DISPONIBILE"), booleano, false},
             {QStringLiteral("Qta"), QStringLiteral("MG02_QTA"), intero, false},
             {QStringLiteral("Larghezza"), QStringLiteral("MG02_WIDTH"), intero, true},
             {QStringLiteral("Lunghezza"), QStringLiteral("MG02_LENGTH"), intero, true},
             {QStringLiteral("Altezza"), QStringLiteral("MG02_HEIGHT"), intero, true},
             {QStringLiteral("Peso in Kg"), QStringLiteral("MG02_WEIGHT"), intero, false},
             {QStringLiteral("Tipo rotazione"), QStringLiteral("MG02_ROTATION_MG00"), rotazione,
              false},
             {QStringLiteral("Colore"), QStringLiteral("MG02_COLOR"),
              QStringLiteral("numero intero R*G*B"), false},
             {QStringLiteral("Destinazione"), QStringLiteral("MG02_DESTIN_AN01"), testo(15), false},
         }});
    targets.push_back(
        {QStringLiteral("Articoli"),
         7,
         5,
         QStringLiteral("MG03_GOODS"),
         QStringLiteral("MG03_CODE"),
         QStringLiteral(".bdk_art"),
         {
             {QStringLiteral("Codice Articolo"), QStringLiteral("MG03_CODE"), testo(25), true},
             {QStringLiteral("Descrizione Articolo"), QStringLiteral("MG03_DESCR"), testo(50),
              false},
             {QStringLiteral("Larghezza Articolo"), QStringLiteral("MG03_WIDTH"), intero, true},
             {QStringLiteral("Lunghezza Articolo"), QStringLiteral("MG03_LENGT"), intero, true},
             {QStringLiteral("Spessore Articolo"), QStringLiteral("MG03_HEIGHT"), intero, true},
             {QStringLiteral("Qta per 1 Pallet"), QStringLiteral("MG03_QTAPALLET"), intero, false},
             {QStringLiteral("Codice Pallet"), QStringLiteral("MG03_CODEPALL"), testo(25), true},
             {QStringLiteral("Descrizione Pallet"), QStringLiteral("MG03_NAMEPALL"), testo(50),
              false},
             {QStringLiteral("Larghezza Pallet"), QStringLiteral("MG03_WIDTHPALL"), intero, true},
             {QStringLiteral("Lunghezza Pallet"), QStringLiteral("MG03_LENGTHPALL"), intero, true},
             {QStringLiteral("Altezza Pallet"), QStringLiteral("MG03_HEIGHTPALL"), intero, true},
             {QStringLiteral("Spess. Base"), QStringLiteral("MG03_SPESSPALLET"), intero, false},
             {QStringLiteral("Peso Pallet"), QStringLiteral("MG03_WEIGHTPALL"), intero, false},
             {QStringLiteral("Rotazione Pallet"), QStringLiteral("MG03_ROTATIONPALL"), rotazione,
              false},
             {QStringLiteral("Destinazione Pallet"), QStringLiteral("MG03_DESTPALL_AN01"),
              testo(15), false},
             {QStringLiteral("Cod. Cliente"), QStringLiteral("MG03_CLIENTE_AN04"), testo(15),
              false},
         }});
    targets.push_back(
        {QStringLiteral("Clienti"),
         4,
         3,
         QStringLiteral("AN04_CLIENTI"),
         QStringLiteral("AN04_CODICE"),
         QStringLiteral(".bdk_cli"),
         {
             {QStringLiteral("Codice"), QStringLiteral("AN04_CODICE"), testo(25), true},
             {QStringLiteral("Ragione Sociale"), QStringLiteral("AN04_RAGSOC"), testo(255), false},
             {QStringLiteral("P.Iva"), QStringLiteral("AN04_PIVA"), testo(20), false},
             {QStringLiteral("Cognome"), QStringLiteral("AN04_COGNOME"), testo(100), false},
             {QStringLiteral("Nome"), QStringLiteral("AN04_NOME"), testo(100), false},
             {QStringLiteral("Codice Fiscale"), QStringLiteral("AN04_CODFISC"), testo(20), false},
             {QStringLiteral("Indirizzo"), QStringLiteral("AN04_INDIRIZZO"), testo(255), false},
             {QStringLiteral("CAP"), QStringLiteral("AN04_CAP"), testo(10), false},
             {QStringLiteral("Località"), QStringLiteral("AN04_LOCALITA"), testo(100), false},
             {QStringLiteral("Nazione"), QStringLiteral("AN04_COUNTRY_AN00"), testo(100), false},
             {QStringLiteral("URL"), QStringLiteral("AN04_URL"), testo(255), false},
             {QStringLiteral("Email"), QStringLiteral("AN04_EMAIL"), testo(255), false},
             {QStringLiteral("Telefono"), QStringLiteral("AN04_TEL"), testo(20), false},
             {QStringLiteral("Fax"), QStringLiteral("AN04_FAX"), testo(20), false},
             {QStringLiteral("Cellulare"), QStringLiteral("AN04_CELL"), testo(20), false},
             {QStringLiteral("Latitudine"), QStringLiteral("AN04_LAT"), virgola, false},
             {QStringLiteral("Longitudine"), QStringLiteral("AN04_LNG"), virgola, false},
         }});
    targets.push_back(
        {QStringLiteral("Destinazioni"),
         5,
         4,
         QStringLiteral("AN01_DESTINATIONS"),
         QStringLiteral("AN01_CODE"),
         QStringLiteral(".bdk_dest"),
         {
             {QStringLiteral("Codice"), QStringLiteral("AN01_CODE"), testo(15), true},
             {QStringLiteral("CAP"), QStringLiteral("AN01_ZIPCODE"), testo(8), false},
             {QStringLiteral("Località"), QStringLiteral("AN01_CITY"), testo(50), false},
             {QStringLiteral("Indirizzo"), QStringLiteral("AN01_ADDRESS"), testo(255), false},
             {QStringLiteral("Nazione"), QStringLiteral("AN01_COUNTRY_AN00"), testo(50), false},
             {QStringLiteral("Latitudine"), QStringLiteral("AN01_LATITUDE"), virgola, false},
             {QStringLiteral("Longitudine"), QStringLiteral("AN01_LONGITUDE"), virgola, false},
         }});
    return targets;
}

QHash<QString, int> buildSizes() {
    QHash<QString, int> sizes;
    const auto add = [&](int size, std::initializer_list<const char*> columns) {
        for (const char* column : columns)
            sizes.insert(QLatin1String(column), size);
    };
    add(25, {"MG02_CODE", "MG03_CODE", "MG03_CODEPALL", "MG03_CLIENTE_AN04", "MG02_CLIENTE_AN04",
             "AN04_CODICE"});
    add(50, {"MG01_NAME", "MG02_NAME", "MG03_NAMEPALL", "AN01_CITY", "AN01_COUNTRY_AN00"});
    add(15, {"MG03_DESTPALL_AN01", "MG02_DESTIN_AN01", "AN01_CODE", "AN04_DESTIN_AN01"});
    add(70, {"MG03_DESCR"});
    add(8, {"AN01_ZIPCODE"});
    add(255, {"AN01_ADDRESS", "AN04_RAGSOC", "AN04_INDIRIZZO", "AN04_URL", "AN04_EMAIL"});
    add(20, {"AN04_PIVA", "AN04_CODFISC", "AN04_TEL", "AN04_FAX", "AN04_CELL"});
    add(100, {"AN04_COGNOME", "AN04_NOME", "AN04_LOCALITA", "AN04_PROV", "AN04_COUNTRY_AN00"});
    add(10, {"AN04_CAP"});
    return sizes;
}

} // namespace

namespace ImportTargets {

const std::vector<ImportTarget>& all() {
    static const std::vector<ImportTarget> targets = buildTargets();
    return targets;
}

const ImportTarget* byTipo(int tipoImport) {
    for (const ImportTarget& target : all())
        if (target.tipoImport == tipoImport)
            return &target;
    return nullptr;
}

const ImportTarget* byPosition(int position) {
    if (position < 0 || position >= int(all().size()))
        return nullptr;
    return &all()[size_t(position)];
}

int textSize(const QString& column) {
    static const QHash<QString, int> sizes = buildSizes();
    return sizes.value(column, 0);
}

bool isQuantityColumn(const QString& column) {
    return column == u"MG01_QTA" || column == u"MG02_QTA";
}

bool isSizeColumn(const QString& column) {
    static const QSet<QString> sizes = {
        QStringLiteral("MG01_LENGTH"),     QStringLiteral("MG01_WIDTH"),
        QStringLiteral("MG01_HIEGHT"),     QStringLiteral("MG02_LENGTH"),
        QStringLiteral("MG02_WIDTH"),      QStringLiteral("MG02_HEIGHT"),
        QStringLiteral("MG03_LENGT"),      QStringLiteral("MG03_WIDTH"),
        QStringLiteral("MG03_HEIGHT"),     QStringLiteral("MG03_LENGTHPALL"),
        QStringLiteral("MG03_WIDTHPALL"),  QStringLiteral("MG03_HEIGHTPALL"),
        QStringLiteral("MG03_SPESSPALLET")};
    return sizes.contains(column);
}

bool isWeightColumn(const QString& column) {
    return column == QLatin1String("MG01_MAXWEIGHT") || column == QLatin1String("MG02_WEIGHT");
}

} // namespace ImportTargets
