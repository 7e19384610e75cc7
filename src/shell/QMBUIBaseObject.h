#pragma once
// The owned-object list that views and small models share: objects handed
// over with AddObject belong to the owner from then on and are released
// with it, first added first. An object added twice is held twice.
//
// QMBUIBaseObject carries the list on a plain object; QMBUIBaseView carries
// it on a view.
#include <memory>
#include <vector>

class QMBOwnedObjectList {
public:
    QMBOwnedObjectList() = default;
    QMBOwnedObjectList(const QMBOwnedObjectList&) = delete;
    QMBOwnedObjectList& operator=(const QMBOwnedObjectList&) = delete;
    // Releases what is held, in the order of adding.
    ~QMBOwnedObjectList() { ReleaseAll(); }

    // None is ignored (no list is made); else appended, the list made first.
    void AddObject(std::shared_ptr<void> pObject);
    // None is ignored; else the list is made when missing and every entry of
    // the object is taken out: the owner no longer releases it.
    void RemoveObject(const void* pObject);
    // Releases every object once, first added first, and drops the list.
    void ReleaseAll();

    // The list, none until the first AddObject or RemoveObject of an object.
    const std::vector<std::shared_ptr<void>>* objects() const { return m_list.get(); }

private:
    std::unique_ptr<std::vector<std::shared_ptr<void>>> m_list;
};

class QMBUIBaseObject {
public:
    QMBUIBaseObject() = default;
    QMBUIBaseObject(const QMBUIBaseObject&) = delete;
    QMBUIBaseObject& operator=(const QMBUIBaseObject&) = delete;
    // Subclasses release their own fields first; the owned objects go after.
    virtual ~QMBUIBaseObject() = default;

    void AddObject(std::shared_ptr<void> pObject) { m_ayObject.AddObject(std::move(pObject)); }
    void RemoveObject(const void* pObject) { m_ayObject.RemoveObject(pObject); }

    QMBOwnedObjectList m_ayObject;
};
