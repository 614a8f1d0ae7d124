// The rows of a dataset, kept compact. A result of a million rows is held for as long as the
// grid shows it, so a QVariant per cell (32 bytes, plus a heap block per text) would cost several
// times what the rows take on disk. Here each row is encoded into large shared blocks: one tag
// byte per value, integers as variable-length numbers, dates as day and time numbers, texts as
// Latin-1 bytes where every character fits (UTF-16 otherwise). A row is found through one pointer
// and decoded value by value when it is read.
//
// Rows can be replaced and erased (the in-memory tables edit them): a replaced row is written
// anew at the end and its old bytes are left behind; when more than half of what is held is
// left-behind bytes, the rows are written afresh into new blocks.
#pragma once

#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int size() const { return int(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    void clear();

    int append(const std::vector<QVariant> &row); // returns the new row's index
    void replace(int index, const std::vector<QVariant> &row);
    void erase(int index);

    // A null QVariant for a field past the row's end.
    QVariant value(int index, int field) const;

    // A value as it is stored, for a reader that wants the common kinds without making a
    // QVariant of each (the result grid paints every cell it shows): whole numbers, Latin-1
    // texts (pointing into the store, valid until it changes) and local and UTC date times as
    // their day and time numbers. Every other kind, and a field past the row's end, is Other: read
    // it with value().
    struct StoredCell
    {
        enum Kind : unsigned char { Other, Null, Integer, Latin1, DateTime };
        Kind kind = Other;
        qint64 number = 0; // Integer: the value; DateTime: the Julian day
        const char *text = nullptr; // Latin1: its bytes
        qsizetype size = 0;
        int msecs = 0; // DateTime: the milliseconds since the start of the day
        bool utc = false; // DateTime: UTC, else local time
    };
    StoredCell peek(int index, int field) const;
    std::vector<QVariant> row(int index) const;

    // Bytes held for the rows: blocks and the row index.
    size_t bytesHeld() const;

private:
    const std::uint8_t *encode(const std::vector<QVariant> &row);
    std::uint8_t *reserveBytes(size_t n);
    void compactIfWasteful();

    std::vector<const std::uint8_t *> m_rows;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_blocks;
    std::vector<std::uint8_t> m_scratch; // the row being encoded
    std::uint8_t *m_free = nullptr; // next free byte of the last block
    size_t m_freeLeft = 0;
    size_t m_blockBytes = 0; // bytes of every block together
    size_t m_usedBytes = 0; // bytes of the rows still referenced
};
