// An owning, ordered list of records with an XML form: the one implementation of
// the operations and the load and save rules that every set shares.
#pragma once

#include "model/XMLSerializable.h"

#include <tinyxml.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class TRecord> class AXMLRecordSet : public AXMLSerializable {
public:
    int GetCount() const { return static_cast<int>(m_records.size()); }
    void Clear() { m_records.clear(); }
    // Room for this many records in all, for a long run of adds.
    void Reserve(size_t count) { m_records.reserve(count); }

    // Appends a copy; the caller keeps its record.
    bool Add(const TRecord& record)
    {
        m_records.push_back(CopyOf(record));
        return true;
    }
    // Appends the record itself; the set takes ownership.
    bool AddOwned(TRecord* record)
    {
        if (!record) return false;
        m_records.emplace_back(record);
        return true;
    }
    // Lent: the set keeps ownership. Null out of range.
    TRecord* GetAt(int index) const { return InRange(index) ? m_records[index].get() : nullptr; }
    // A copy owned by the caller. Null out of range.
    TRecord* CloneAt(int index) const { return InRange(index) ? CopyOf(*m_records[index]).release() : nullptr; }
    // This set's records become the other's; the other is left empty.
    void TakeRecords(AXMLRecordSet& other)
    {
        m_records = std::move(other.m_records);
        other.m_records.clear();
    }
    void DeleteAt(int index)
    {
        if (InRange(index)) m_records.erase(m_records.begin() + index);
    }

    // Once the root and version are accepted the set is emptied, then every child
    // the record accepts and that carries a key is added. One record reads all
    // children without being reset, so a field a child lacks keeps the value the
    // child before it gave.
    bool LoadFromXML(const TiXmlElement* element) override
    {
        if (!CheckRootAndVersion(element, m_elementName, EVersionRule::Required, m_versionAttribute))
            return false;
        Clear();
        TRecord reader;
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            PrepareReader(reader);
            if (reader.LoadFromXML(child) && HasKey(reader)) Add(reader);
        }
        return true;
    }

    void SaveToXML(TiXmlElement& element) const override
    {
        StartElement(element, m_elementName, EVersionRule::Required, m_versionAttribute);
        for (const auto& record : m_records) {
            auto* child = new TiXmlElement("");
            element.LinkEndChild(child);
            record->SaveToXML(*child);
        }
    }

protected:
    AXMLRecordSet(const char* elementName, const char* versionAttribute = "Version")
        : m_elementName(elementName), m_versionAttribute(versionAttribute)
    {
    }
    AXMLRecordSet(const AXMLRecordSet&) = delete;
    AXMLRecordSet& operator=(const AXMLRecordSet&) = delete;

    // Records without a key are dropped when a file is loaded.
    virtual bool HasKey(const TRecord& record) const = 0;
    // Called before each child is read; a set clears here what must not carry
    // over from one record to the next.
    virtual void PrepareReader(TRecord& /*reader*/) const {}

private:
    template <class T, class = void> struct HasAssign : std::false_type {};
    template <class T>
    struct HasAssign<T, std::void_t<decltype(std::declval<T&>().Assign(std::declval<const T&>()))>>
        : std::true_type {};

    // Records with a copy routine are copied by it; the others by copy construction.
    static std::unique_ptr<TRecord> CopyOf(const TRecord& record)
    {
        if constexpr (HasAssign<TRecord>::value) {
            auto copy = std::make_unique<TRecord>();
            copy->Assign(record);
            return copy;
        } else {
            return std::make_unique<TRecord>(record);
        }
    }

    bool InRange(int index) const { return index >= 0 && index < GetCount(); }

    const char* m_elementName;
    const char* m_versionAttribute;
    std::vector<std::unique_ptr<TRecord>> m_records;
};
