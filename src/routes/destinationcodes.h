// The destination codes the nearby-customers window offers, read from the
// destinations table as the planner reaches them rather than all at once:
// a table of a million destinations would cost seconds and hundreds of
// megabytes to list whole, for a box that shows a dozen codes at a time.
//
// - DestinationCodes: every code in the table's order (the order in which
//   the destinations are read), fetched a page at a time when asked; the
//   box asks as its list is scrolled to its end. (A view fetches a model's
//   rows on its own while it is hidden too, until it holds them all: the
//   model leaves fetching to its owner.)
// - DestinationPrefixes: the codes that begin with a typed text, without
//   regard to case, in the order of the codes, for the box's completer.
// Both read through the connection given; they keep no rows but the codes
// fetched.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QStringListModel>

#include <memory>

namespace jet {
class Connection;
}

class DestinationCodes : public QAbstractListModel {
    Q_OBJECT

public:
    // Codes fetched at a time: a few screens of the box's list.
    static constexpr int kPage = 256;

    explicit DestinationCodes(std::shared_ptr<jet::Connection> connection,
                              QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Whether every code of the table has been fetched.
    bool atEnd() const { return m_atEnd; }
    // Fetches the next page, if any; throws jet::Error when the table cannot
    // be read (the codes fetched stay).
    void fetchPage();

private:
    std::shared_ptr<jet::Connection> m_connection;
    QStringList m_codes;
    qint64 m_lastRowid = 0; // the table's row of the last code fetched
    bool m_atEnd = false;
};

class DestinationPrefixes : public QStringListModel {
    Q_OBJECT

public:
    // The completer shows this many codes at most.
    static constexpr int kShown = 50;

    explicit DestinationPrefixes(std::shared_ptr<jet::Connection> connection,
                                 QObject* parent = nullptr);

    // The codes that begin with `typed`; none for the empty text. Throws
    // jet::Error when the table cannot be read.
    void lookUp(const QString& typed);

private:
    std::shared_ptr<jet::Connection> m_connection;
};
