// RowValues: the values of one stored row, packed into one block of bytes.
// A table of a million pallets is held in memory whole, so a row costs its
// values and little more: a tag byte per value, whole numbers (also whole
// doubles) in as few bytes as they need, texts as their UTF-16 units, and
// four bytes before them for their size. The rows a source reads lie side by
// side in large blocks its store keeps (Room), not in a block of the
// allocator's each, with a header and rounding of its own. Read back, every
// value is the QVariant that was stored, with the same type (int, qint64,
// double, bool, QString, null QString, QDateTime, QByteArray, an invalid
// QVariant for NULL); any other type is kept as it came. Internal to the
// database layer.
#pragma once

#include <QVariant>

#include <cstddef>
#include <span>
#include <vector>

namespace jet {

class RowValues {
public:
    class Room;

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
    // The values of several columns, in any order, each into the value of
    // `values` at its place, as peek gives them but in one walk over the
    // values, not one a column: for a loop over many rows and columns. A
    // column of -1 leaves its value as it is.
    void peek(std::span<const int> columns, QVariant* values) const;
    // Every value, copies of their own.
    std::vector<QVariant> all(int columns) const;
    // Starts fetching the values into the cache, for a loop over many rows.
    void prefetch() const { __builtin_prefetch(m_data); }
    // Whether the values are those of other, byte for byte.
    bool operator==(const RowValues& other) const;
    // The same values in a block of their own, taken from the room they may
    // lie in: for a store that outlives the room (a read whose rows are taken
    // in by another store).
    RowValues outOfRoom() &&;
    // Puts a replacement's value in place of its column's value in these
    // values, packed as a row read with it would hold it: one value packed
    // once for many rows (a quantity set to 0 in a million pallets). A value
    // packed in as many bytes as the one it replaces is written over it
    // where it lies. Otherwise the row is copied byte by byte around the
    // value, without reading its other values: where it lies when it
    // shrinks, else into `room`, which must outlive it (a block of its own
    // without one).
    class Replacement;
    void replace(Replacement& replacement, Room* room);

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
        // The packed values, in a block of their own; the builder is empty
        // again.
        RowValues take();
        // The same in `room`, which keeps them until it goes: it must
        // outlive them.
        RowValues take(Room& room);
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

    // Room for the values of many rows read at once: large blocks, each
    // holding many rows side by side, freed together when the room goes.
    // Values replaced meanwhile leave their place unused until then, as the
    // rows of a store are never freed while it lives. Filled on one thread
    // at a time.
    class Room {
    public:
        Room() = default;
        ~Room();
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

    private:
        friend class RowValues;
        // `bytes` bytes at an even address.
        std::byte* take(std::size_t bytes);

        std::vector<std::byte*> m_blocks;
        std::byte* m_free = nullptr; // in the block being filled
        std::size_t m_left = 0;
        std::size_t m_nextBlock = 0; // the size of the next block
    };

    // One column's new value, packed once for every row it goes into.
    class Replacement {
    public:
        Replacement(int column, const QVariant& value);

    private:
        friend class RowValues;
        int m_column;
        // The value's bytes where it lies behind an even and behind an odd
        // number of bytes: a text's units take their alignment from there.
        std::vector<std::byte> m_packed[2];
        // A value of no type of its own is boxed: each row packed anew gets
        // a box of its own, and nothing is packed once.
        bool m_boxed = false;
        QVariant m_value;
        std::vector<std::byte> m_row; // the row being packed anew
    };

private:
    // The size of the values, kept before them.
    std::size_t size() const;
    // The offset of a column's tag, among values of `size` bytes.
    std::size_t find(int column, std::size_t size) const;
    QVariant read(std::size_t offset, std::size_t size, bool copyText) const;
    // Packs every value again, the column's as `value`, reading each.
    void repack(int column, const QVariant& value);
    // The values copied byte by byte into `bytes`, the replacement's in
    // place of those from `at` to `after`.
    void splice(std::vector<std::byte>& bytes, const Replacement& replacement, std::size_t at,
                std::size_t after) const;
    void release();

    // The values, after their header: their size times two, plus one when
    // they lie in a Room (and are not freed alone). Two-byte units inside
    // lie at an even address.
    std::byte* m_data = nullptr;
};

} // namespace jet
