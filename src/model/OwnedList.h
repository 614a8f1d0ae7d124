// The object model's lists of items they own: added once, read by index, gone with the list.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template<typename T>
class TOwnedList
{
public:
    int Add(std::unique_ptr<T> item) // the list owns it; gives its index
    {
        m_items.push_back(std::move(item));
        return Count() - 1;
    }
    int Count() const { return int(m_items.size()); }
    T *Items(int index) const { return m_items.at(std::size_t(index)).get(); }
    void Clear() { m_items.clear(); }

protected:
    std::vector<std::unique_ptr<T>> m_items;
};
