#pragma once
// The instrument event log of one analyzer unit: a chronological list of
// entries (category, text, local time stamp) kept in one binary file per unit,
// "<serial>.log" in the unit's hardware folder. Entries go to the log's
// observers at once: the log file appends each, and once a day after an
// append rewrites itself, dropping entries past their category's retention.
// Reading back goes through iterators over a filter.
//
// Categories: 0 analysis, 1 calibration, 2 message (user comments), 3
// service, 4 conductivity, 5 further events. In filters, 7 stands for
// category 2 and every category above 4.
//
// Record (little-endian, no file header, no padding):
//   u16 version (2 written; 0, 1, 2 read)
//   text: versions 0 and 2 a string record, version 1 u16 count + narrow bytes
//   u16 category
//   18-byte stamp: nine i16 fields of local broken-down time

#include "foundation/CAnalysisSamplesData.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"
#include "foundation/TFormatter.h"
#include "instrument/MessageTextExpansion.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

class CInstConfigBase;
class CKVFrameInterface;
class CKVViewFrame;

namespace NInstLog {

constexpr std::int32_t kCategoryAnalysis = 0;
constexpr std::int32_t kCategoryCalibration = 1;
constexpr std::int32_t kCategoryMessage = 2;
constexpr std::int32_t kCategoryService = 3;
constexpr std::int32_t kCategoryConductivity = 4;
constexpr std::int32_t kCategoryFurther = 5;
// Filters only: category 2 and every category above 4.
constexpr std::int32_t kCategoryMessagesAndOthers = 7;
constexpr std::uint16_t kRecordVersion = 2;
// Entries kept by the daily rewrite whatever their age (the newest ones).
constexpr std::size_t kKeptWhateverAge = 10000;

struct SParamDesc {
    std::int32_t key = 0;
    std::int32_t number = 0;
    const TFormatter<double>* formatter = nullptr;
};

struct SEventDesc {
    std::int32_t id = 0;
    std::int32_t category = 0;
    std::int32_t code = 0;
    std::int32_t textId = 0;
    std::int32_t kind = 0;
    std::vector<SParamDesc> params;
};
using EventDescPtr = std::shared_ptr<const SEventDesc>;

// The empty descriptor (all numbers 0, no parameters), one shared object.
EventDescPtr EmptyEventDesc();
// A key already present keeps its first descriptor.
void RegisterEventDesc(const EventDescPtr& desc);
EventDescPtr FindEventDescById(std::int32_t id);
// code >= 0: that (category, code); negative: the category's first
// descriptor in code order; none: the empty descriptor.
EventDescPtr FindCategoryEventDesc(std::int32_t category, std::int32_t code);
void AllEventDescs(std::vector<EventDescPtr>& list);

struct SValue {
    std::int32_t number = 0;
    std::int32_t kind = 0; // 0 number, 1 text
    const TFormatter<double>* formatter = nullptr;
    double value = 0.0;
    CStr text;
    bool operator==(const SValue& o) const
    {
        return number == o.number && kind == o.kind && value == o.value && text == o.text;
    }
};

struct SEntry {
    EventDescPtr desc = EmptyEventDesc();
    CStr text;
    std::vector<SValue> values;
    CTimeStamp stamp = NullStamp();

    std::int32_t GetCategory() const { return desc ? desc->category : 0; }
    bool operator==(const SEntry& o) const
    {
        return desc == o.desc && text == o.text && values == o.values && stamp.Equals(o.stamp);
    }
    static CTimeStamp NullStamp()
    {
        CTimeStamp s;
        s.Clear();
        return s;
    }
};

struct SFilter {
    SFilter() : start(SEntry::NullStamp()), end(SEntry::NullStamp()) {}
    CTimeStamp start;                     // all-zero: no lower bound
    CTimeStamp end;                       // all-zero: no upper bound
    std::vector<std::int32_t> categories; // empty: nothing passes
    bool newestFirst = true;
    bool useExpression = false;
    std::shared_ptr<const std::regex> expression;
};

// Compiles the category expression (ECMAScript) and sets useExpression;
// false for a pattern that does not compile (the filter is left unchanged).
bool SetExpression(SFilter& filter, const std::string& pattern);

// Whether an entry of this category and stamp passes the filter.
bool Accepts(std::int32_t category, const CTimeStamp& stamp, const SFilter& filter);

class CIteratorImpl {
public:
    virtual ~CIteratorImpl() = default;
    virtual void Next() = 0;
    virtual bool AtEnd() const = 0;
    virtual const SEntry& Current() const = 0;
};
using IteratorPtr = std::shared_ptr<CIteratorImpl>;

class CObserver {
public:
    virtual ~CObserver() = default;
    virtual void OnEntry(const SEntry& entry, std::int32_t param) {}
};

class CInstLogBase;

// A log window kind's maker (the log window supplies it). The view is made
// on a frame of the form framework and returned as the frame interface the
// frame then owns (both opaque here); null: none. The view may outlive the
// log (its frame goes later): it holds it weakly.
class CViewFactory {
public:
    virtual ~CViewFactory() = default;
    virtual CKVFrameInterface* CreateView(const std::shared_ptr<CInstLogBase>& log, CKVViewFrame* parentFrame)
    {
        return nullptr;
    }
};
// Gives each new log's configuration its window kind 0 (the log window of
// the window layer); none installed: the log window opens empty.
using ViewFactoryMaker = std::function<std::shared_ptr<CViewFactory>(const std::shared_ptr<CInstConfigBase>&)>;
void SetViewFactoryMaker(ViewFactoryMaker maker);

class CData;

class CConfig {
public:
    virtual ~CConfig() = default;
    virtual std::weak_ptr<CViewFactory> GetViewFactory(int kind) const = 0;
    virtual std::weak_ptr<CData> GetLogFile() const = 0;
    virtual EventDescPtr FindEventDesc(std::int32_t id) const = 0;
    virtual void GetEventDescs(std::vector<EventDescPtr>& list) const = 0;
    virtual std::shared_ptr<CInstConfigBase> GetInstConfig() const = 0;
    virtual EventDescPtr FindCategoryEvent(std::int32_t category, std::int32_t code) const = 0;
};

class CData : public CObserver {
public:
    void OnEntry(const SEntry& entry, std::int32_t param) override { WriteEntry(entry, param); }
    // The unit's log files for listing: folder, name "<serial>.*".
    virtual std::string GetFileSpec() const = 0;
    virtual void SetFileSpec(const std::string& spec) = 0;
    virtual IteratorPtr CreateIterator(std::size_t maxCount, const SFilter& filter) const = 0;
    virtual void WriteEntry(const SEntry& entry, std::int32_t param) = 0;
};

class CInstLogBase : public CInstrumentEventLog {
public:
    virtual void LogEvent(const EventDescPtr& desc, const CTimeStamp& stamp,
                          const std::vector<CFmtNum::SExpandItem>& items, std::int32_t param) = 0;
    virtual void LogText(std::int32_t category, const CTimeStamp& stamp, const CStr& text, std::int32_t param) = 0;
    // maxCount 0: no limit. An empty result counts as an iterator at its end.
    virtual IteratorPtr CreateIterator(std::size_t maxCount, const SFilter& filter) const = 0;
    virtual void GetEventDescs(std::vector<EventDescPtr>& list) const = 0;
    virtual void AddObserver(CObserver* observer) = 0;
    virtual void RemoveObserver(CObserver* observer) = 0;

    // An event of the analysis wizards: an analysis entry.
    void LogInstrumentEvent(const CTimeStamp& stamp, const CStr& text) override
    {
        LogText(kCategoryAnalysis, stamp, text, 0);
    }
};

// Reading and writing one record. ReadRecord fails on a version above 2, a
// failed read or a record cut short; nothing is returned then.
bool ReadRecord(std::istream& is, CStr& text, std::uint16_t& category, CTimeStamp& stamp);
void WriteRecord(std::ostream& os, const CStr& text, std::uint16_t category, const CTimeStamp& stamp);

class CInstLogFile;

class CInstLogConfig : public CConfig, public std::enable_shared_from_this<CInstLogConfig> {
public:
    explicit CInstLogConfig(std::shared_ptr<CInstConfigBase> instConfig);
    std::weak_ptr<CViewFactory> GetViewFactory(int kind) const override;
    std::weak_ptr<CData> GetLogFile() const override { return m_logFile; }
    EventDescPtr FindEventDesc(std::int32_t id) const override { return FindEventDescById(id); }
    void GetEventDescs(std::vector<EventDescPtr>& list) const override { AllEventDescs(list); }
    std::shared_ptr<CInstConfigBase> GetInstConfig() const override { return m_instConfig; }
    EventDescPtr FindCategoryEvent(std::int32_t category, std::int32_t code) const override
    {
        return FindCategoryEventDesc(category, code);
    }
    void SetLogFile(std::shared_ptr<CData> file) { m_logFile = std::move(file); }
    void SetViewFactory(int kind, std::shared_ptr<CViewFactory> factory);

private:
    std::shared_ptr<CInstConfigBase> m_instConfig;
    std::shared_ptr<CData> m_logFile;
    std::map<int, std::shared_ptr<CViewFactory>> m_factories;
};

class CInstLogFile : public CData {
public:
    explicit CInstLogFile(std::weak_ptr<CConfig> config);
    std::string GetFileSpec() const override;
    // The log keeps writing to its own file: a given spec is ignored.
    void SetFileSpec(const std::string&) override {}
    IteratorPtr CreateIterator(std::size_t maxCount, const SFilter& filter) const override;
    void WriteEntry(const SEntry& entry, std::int32_t param) override;
    // "<hardware folder>/<serial>.log"; empty when the unit has no usable serial.
    std::string GetLogPath() const;
    // Once a day: rewrites the file by the retention periods. True when rewritten.
    bool RewriteDaily();

private:
    void KeepDamagedFileAside(const std::string& path);

    std::weak_ptr<CConfig> m_config;
    std::int64_t m_checkedSize = -1; // the file's size when last read whole or written by this log
};

class CInstLog : public CInstLogBase, public std::enable_shared_from_this<CInstLog> {
public:
    explicit CInstLog(std::shared_ptr<CConfig> config);
    void LogEvent(const EventDescPtr& desc, const CTimeStamp& stamp, const std::vector<CFmtNum::SExpandItem>& items,
                  std::int32_t param) override;
    void LogText(std::int32_t category, const CTimeStamp& stamp, const CStr& text, std::int32_t param) override;
    IteratorPtr CreateIterator(std::size_t maxCount, const SFilter& filter) const override;
    void GetEventDescs(std::vector<EventDescPtr>& list) const override { m_config->GetEventDescs(list); }
    void AddObserver(CObserver* observer) override;
    void RemoveObserver(CObserver* observer) override;
    // The log keeps writing to its own file: a path given here changes nothing.
    void SetLogFileSpec(const std::string& spec);
    const std::string& GetFileSpec() const { return m_fileSpec; }
    const std::shared_ptr<CConfig>& GetConfig() const { return m_config; }
    // A log window of the kind (a negative kind counts as 0) on this log, made
    // by the view factory the configuration keeps for that kind; null when
    // there is none (or the log is not shared, as the window holds it so).
    CKVFrameInterface* CreateLogWindow(CKVViewFrame* frame, int kind = 0);

private:
    void Notify(const SEntry& entry, std::int32_t param);

    std::shared_ptr<CConfig> m_config;
    std::vector<CObserver*> m_observers;
    std::string m_fileSpec;
};

std::shared_ptr<CInstLog> MakeInstLog(const std::shared_ptr<CInstConfigBase>& instConfig);

} // namespace NInstLog
