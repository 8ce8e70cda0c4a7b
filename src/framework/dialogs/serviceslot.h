#pragma once

namespace bw {

// The one installed instance of a dialog service, with a built-in scripted
// one while none is installed (tests, and layers without screens).
template <class Service, class Builtin>
class ServiceSlot {
public:
    void install(Service *service) { m_installed = service; }
    Service *installed() const { return m_installed; }
    Service &current() { return m_installed ? *m_installed : m_builtin; }

private:
    Service *m_installed = nullptr;
    Builtin m_builtin;
};

// A scripted service installed for the lifetime of the object.
template <class Scripted, class Service, void (*Install)(Service *), Service *(*Installed)()>
class ScopedService : public Scripted {
public:
    ScopedService()
        : m_previous(Installed())
    {
        Install(this);
    }
    ~ScopedService() override { Install(m_previous); }
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    Service *m_previous;
};

} // namespace bw
