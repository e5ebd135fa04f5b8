// RowValues: the values of one stored row, packed into one block of bytes.
// A table of a million pallets is held in memory whole, so a row costs its
// values and little more: a tag byte per value, whole numbers (also whole
// doubles) in as few bytes as they need, texts as their UTF-16 units. Read
// back, every value is the QVariant that was stored, with the same type
// (int, qint64, double, bool, QString, null QString, QDateTime, QByteArray,
// an invalid QVariant for NULL); any other type is kept as it came.
// Internal to the database layer.
#pragma once

#include <QVariant>

#include <cstddef>
#include <vector>

namespace jet {

class RowValues {
public:
    RowValues() = default;
    explicit RowValues(const std::vector<QVariant>& values);
    ~RowValues();
    RowValues(RowValues&& other) noexcept;
    RowValues& operator=(RowValues&& other) noexcept;
    RowValues(const RowValues&) = delete;
    RowValues& operator=(const RowValues&) = delete;

    // The value of a column, a copy of its own.
    QVariant value(int column) const;
    // The value of a column without a copy of its text: valid only while
    // these values are neither replaced nor destroyed (filters and sorts).
    QVariant peek(int column) const;
    // Every value, copies of their own.
    std::vector<QVariant> all(int columns) const;
    // Starts fetching the values into the cache, for a loop over many rows.
    void prefetch() const { __builtin_prefetch(m_data); }
    // Whether the values are those of other, byte for byte.
    bool operator==(const RowValues& other) const;
    // Puts `value` in place of a column's value, packed as a row read with
    // it would hold it. A value packed in as many bytes as the one it
    // replaces (a quantity set to 0 over small quantities) is written over
    // it where it lies; only a row whose size changes is packed anew.
    void replace(int column, const QVariant& value);

    // Packs values as they are read, one after the other.
    class Builder {
    public:
        void appendNull();
        void appendInt(qint64 value); // an int when it fits, else a qint64
        void appendDouble(double value);
        void appendBool(bool value);
        // UTF-8 text as a QString.
        void appendUtf8(const char* text, int size);
        void append(const QVariant& value);
        // Room for `bytes` more, so a row is packed without growing its
        // buffer value by value.
        void reserve(std::size_t bytes) { m_bytes.reserve(m_bytes.size() + bytes); }
        // The packed values; the builder is empty again.
        RowValues take();
        // Whether the values packed so far are those of `values`, byte for
        // byte; and drops them, to pack another row into the same room.
        bool holds(const RowValues& values) const;
        void discard() { m_bytes.clear(); }

    private:
        friend class RowValues;
        void appendText(const char16_t* units, qsizetype size);
        std::vector<std::byte> m_bytes;
        std::vector<char16_t> m_units; // room to decode a UTF-8 text into
    };

private:
    // The offset of a column's tag.
    std::size_t find(int column) const;
    QVariant read(std::size_t offset, bool copyText) const;
    void release();

    std::byte* m_data = nullptr;
    quint32 m_size = 0;
};

} // namespace jet
