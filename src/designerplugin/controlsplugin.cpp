/*
 * Offers the program's own widgets to Qt Designer from one constant table. ControlsPlugin makes a
 * ControlPlugin for each row, and Designer fetches them through customWidgets(). Each
 * ControlPlugin answers from its own copy of the row: the texts give Designer the XML and the
 * header path, and the function pointer builds the live widget. A new control therefore takes an
 * include and a row, with no change to the classes.
 */
#include "controlsplugin.h"

#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clientinfopage.h"
#include "clients/clients/clientlinkspage.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/clientprojectspage.h"
#include "clients/clients/clientsessionspage.h"
#include "clients/clients/linkdetailspage.h"
#include "clients/clients/linklistpage.h"
#include "clients/contacts/contactdetailspage.h"
#include "clients/contacts/contactlistpage.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/edtbw.h"
#include "framework/base/lblbw.h"
#include "framework/base/pgfbw.h"
#include "framework/base/txtbw.h"
#include "clients/countries/countrydetailspage.h"
#include "clients/countries/countrylistpage.h"
#include "framework/buttons/cmdbase.h"
#include "framework/buttons/cntnav.h"
#include "framework/calendar/monthcalendar.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/daterange.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/maskededit.h"
#include "framework/controls/txttime.h"
#include "framework/grid/gengrid.h"
#include "framework/lookup/cboaed.h"
#include "output/print/reportpreview.h"
#include "scheduling/projects/projectpages.h"
#include "scheduling/screens/clientbalancelink.h"
#include "billing/invoice/invoicelinespage.h"
#include "billing/invoice/linegrid.h"
#include "scheduling/screens/clientcombo.h"
#include "scheduling/screens/invitemcombo.h"
#include "scheduling/screens/projectcombo.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"
#include "scheduling/screens/statebutton.h"
#include "scheduling/screens/timedetailspage.h"
#include "scheduling/screens/timeentriespage.h"
#include "scheduling/screens/timelistpage.h"
#include "scheduling/tracksheets/trackpages.h"
#include "scheduling/tracksheets/tracknumbercombo.h"
#include "shell/help/lblhotlink.h"

#include <QIcon>

namespace bw {

namespace {

// Gives a constructor the form of a plain function, because C++ has no pointer to a constructor.
// Each make<W> in the table is its own instantiation with the signature of ControlPlugin::Factory,
// so W must derive from QWidget and be constructible from a parent pointer alone.
template <class W>
QWidget *make(QWidget *parent)
{
    // Nothing here keeps the pointer: the widget belongs to its parent by Qt's parent-child rule,
    // or to the caller when the parent is null.
    return new W(parent);
}

// Rows are filled by position, in the order of Control's members. The first five are all plain
// text, so two swapped strings still compile. The compiler does not compare the class name with
// the argument of make<> either: a row that names one class and builds another shows up only in
// Designer. Class names carry their full namespace, as in "bw::output::PageView", because forms
// and the code generated from them use the name as written. The rows' order is also the order of
// customWidgets().
const ControlPlugin::Control controls[] = {
    {"bw::lblbw", "QLabel", "framework/base/lblbw.h", "lblbw", "Label", false, make<lblbw>},
    {"bw::lblhotlink", "QLabel", "shell/help/lblhotlink.h", "lblhotlink", "Link label", false, make<lblhotlink>},
    {"bw::txtbw", "QLineEdit", "framework/base/txtbw.h", "txtbw", "Text box", false, make<txtbw>},
    {"bw::edtbw", "QPlainTextEdit", "framework/base/edtbw.h", "edtbw", "Edit box for long text", false,
     make<edtbw>},
    {"bw::chkbw", "QCheckBox", "framework/base/chkbw.h", "chkbw", "Check box", false, make<chkbw>},
    {"bw::cbobw", "QComboBox", "framework/base/cbobw.h", "cbobw", "Drop-down list", false, make<cbobw>},
    {"bw::cboaed", "QComboBox", "framework/lookup/cboaed.h", "cboaed", "Lookup combo", false, make<cboaed>},
    {"bw::cntdate", "QWidget", "framework/controls/cntdate.h", "cntdate", "Date picker", false, make<cntdate>},
    {"bw::daterange", "QWidget", "framework/controls/daterange.h", "cntDateRange", "Date range", false,
     make<daterange>},
    {"bw::txttime", "QLineEdit", "framework/controls/txttime.h", "txttime", "Time box", false, make<txttime>},
    {"bw::cboampm", "QComboBox", "framework/controls/cboampm.h", "cboampm", "AM/PM", false, make<cboampm>},
    {"bw::DateTimePicker", "QWidget", "framework/controls/datetimepicker.h", "dtp", "Date and time", false,
     make<DateTimePicker>},
    {"bw::gengrid", "QTableView", "framework/grid/gengrid.h", "gengrid", "List grid", false, make<gengrid>},
    {"bw::cntnav", "QFrame", "framework/buttons/cntnav.h", "cntnav", "Record navigator", false, make<cntnav>},
    {"bw::cmdbase", "QPushButton", "framework/buttons/cmdbase.h", "cmdbase", "Command button (role)", false,
     make<cmdbase>},
    {"bw::pgfbw", "QTabWidget", "framework/base/pgfbw.h", "pgfbw", "Page frame", true, make<pgfbw>},
    {"bw::MonthCalendar", "QWidget", "framework/calendar/monthcalendar.h", "calendar", "Month calendar", false,
     make<MonthCalendar>},
    {"bw::ClientBalanceLink", "QLabel", "scheduling/screens/clientbalancelink.h", "lblBalance",
     "A client's unpaid balance as a link", false, make<ClientBalanceLink>},
    {"bw::ClientCombo", "QComboBox", "scheduling/screens/clientcombo.h", "cboClient", "Client combo", false,
     make<ClientCombo>},
    {"bw::ProjectCombo", "QComboBox", "scheduling/screens/projectcombo.h", "cboProject", "Project combo", false,
     make<ProjectCombo>},
    {"bw::InvItemCombo", "QComboBox", "scheduling/screens/invitemcombo.h", "cboInvItem", "Invoice item combo",
     false, make<InvItemCombo>},
    {"bw::StateButton", "QPushButton", "scheduling/screens/statebutton.h", "cmdState",
     "Button enabled by the screen's state", false, make<StateButton>},
    // The sessions screen's pages, each a form of its own placed in the screen's page frame.
    {"bw::SessionListPage", "QWidget", "scheduling/screens/sessionlistpage.h", "pgSessionList", "Session list page",
     true, make<SessionListPage>},
    {"bw::SessionDetailsPage", "QWidget", "scheduling/screens/sessiondetailspage.h", "pgSessionDetails",
     "Session details page", true, make<SessionDetailsPage>},
    {"bw::TimeEntriesPage", "QWidget", "scheduling/screens/timeentriespage.h", "pgTimes", "Time entries page", true,
     make<TimeEntriesPage>},
    {"bw::TimeListPage", "QWidget", "scheduling/screens/timelistpage.h", "pgTimeList", "Time list page", true,
     make<TimeListPage>},
    {"bw::TimeDetailsPage", "QWidget", "scheduling/screens/timedetailspage.h", "pgTimeDetails", "Time details page",
     true, make<TimeDetailsPage>},
    {"bw::MaskedEdit", "QLineEdit", "framework/controls/maskededit.h", "txtMasked", "Text box with a country format",
     false, make<MaskedEdit>},
    {"bw::output::PageView", "QWidget", "output/print/reportpreview.h", "preview", "Page preview", false,
     make<output::PageView>},
    // The countries screen's pages.
    {"bw::CountryListPage", "QWidget", "clients/countries/countrylistpage.h", "pgCountryList", "Country list page",
     true, make<CountryListPage>},
    {"bw::CountryDetailsPage", "QWidget", "clients/countries/countrydetailspage.h", "pgCountryDetails",
     "Country details page", true, make<CountryDetailsPage>},
    // The pages of the projects screen and the track sheet, laid out in their screens' forms.
    {"bw::ProjectListPage", "QWidget", "scheduling/projects/projectpages.h", "pgProjectList", "Project list page",
     true, make<ProjectListPage>},
    {"bw::ProjectDetailsPage", "QWidget", "scheduling/projects/projectpages.h", "pgProjectDetails",
     "Project details page", true, make<ProjectDetailsPage>},
    {"bw::ProjectSessionsPage", "QWidget", "scheduling/projects/projectpages.h", "pgProjectSessions",
     "Project sessions page", true, make<ProjectSessionsPage>},
    {"bw::TrackListPage", "QWidget", "scheduling/tracksheets/trackpages.h", "pgTrackList", "Track list page", true,
     make<TrackListPage>},
    {"bw::TrackDetailsPage", "QWidget", "scheduling/tracksheets/trackpages.h", "pgTrackDetails",
     "Track details page", true, make<TrackDetailsPage>},
    {"bw::TrackNumberCombo", "QComboBox", "scheduling/tracksheets/tracknumbercombo.h", "cboTrack",
     "Track number (1 to 128, or typed)", false, make<TrackNumberCombo>},
    // The clients screen's pages.
    {"bw::ClientListPage", "QWidget", "clients/clients/clientlistpage.h", "pgClientList", "Clients list page", true,
     make<ClientListPage>},
    {"bw::ClientDetailsPage", "QWidget", "clients/clients/clientdetailspage.h", "pgClientDetails",
     "Client details page", true, make<ClientDetailsPage>},
    {"bw::ClientInfoPage", "QWidget", "clients/clients/clientinfopage.h", "pgAdditionalInfo", "Additional info page",
     true, make<ClientInfoPage>},
    {"bw::ClientLinksPage", "QWidget", "clients/clients/clientlinkspage.h", "pgLinks", "Client links page", true,
     make<ClientLinksPage>},
    {"bw::LinkListPage", "QWidget", "clients/clients/linklistpage.h", "pgLinkList", "Link list page", true,
     make<LinkListPage>},
    {"bw::LinkDetailsPage", "QWidget", "clients/clients/linkdetailspage.h", "pgLinkDetails", "Link details page", true,
     make<LinkDetailsPage>},
    {"bw::ClientSessionsPage", "QWidget", "clients/clients/clientsessionspage.h", "pgSessions", "Client sessions page",
     true, make<ClientSessionsPage>},
    {"bw::ClientProjectsPage", "QWidget", "clients/clients/clientprojectspage.h", "pgProjects", "Client projects page",
     true, make<ClientProjectsPage>},
    // The contacts log's pages.
    {"bw::ContactListPage", "QWidget", "clients/contacts/contactlistpage.h", "pgContactList", "Contact list page",
     true, make<ContactListPage>},
    {"bw::ContactDetailsPage", "QWidget", "clients/contacts/contactdetailspage.h", "pgContactDetails",
     "Contact details page", true, make<ContactDetailsPage>},
    // The invoice editor's pages of lines and their grid.
    {"bw::InvoiceLinesPage", "QWidget", "billing/invoice/invoicelinespage.h", "pgLines", "Invoice lines page", true,
     make<InvoiceLinesPage>},
    {"bw::LineGrid", "QTableView", "billing/invoice/linegrid.h", "grdLines", "Invoice line grid", false,
     make<LineGrid>},
};

} // namespace

// Copies the row, but its texts only as pointers. They are string literals, so they stay valid
// while the plugin library is loaded.
ControlPlugin::ControlPlugin(const Control &control, QObject *parent) : QObject(parent), m_control(control) {}

// Designer uses this name to match the plugin with the class in a form, so it must equal the class
// given in domXml(), which calls this method to keep the two the same.
QString ControlPlugin::name() const
{
    return QLatin1String(m_control.className);
}

// One fixed heading, so the controls stand together in Designer's widget box.
QString ControlPlugin::group() const
{
    return QStringLiteral("Brindlework");
}

QString ControlPlugin::toolTip() const
{
    return QLatin1String(m_control.toolTip);
}

// The table has a single description per control, so the longer help shows the same text as the
// tool tip.
QString ControlPlugin::whatsThis() const
{
    return toolTip();
}

// This path ends up in the form and from there in an #include of the generated code, so it must
// resolve from the include path of the code that uses the form. When a header moves, its row has
// to change along with the #include above.
QString ControlPlugin::includeFile() const
{
    return QLatin1String(m_control.header);
}

// A null icon: the rows hold no image.
QIcon ControlPlugin::icon() const
{
    return QIcon();
}

// True lets Designer drop other widgets into this one, as for the page frame and the pages; a text
// box or a combo says false.
bool ControlPlugin::isContainer() const
{
    return m_control.container;
}

// Runs the real constructor inside Designer's process, so a control listed in the table must be
// able to come up without the program's own startup having run.
QWidget *ControlPlugin::createWidget(QWidget *parent)
{
    return m_control.create(parent);
}

// Describes a newly dropped control. For the row of "bw::txtbw" the widget gets class "bw::txtbw"
// and name "txtbw", and the customwidget entry says that it extends QLineEdit. No geometry is
// given, so the XML sets no starting size.
QString ControlPlugin::domXml() const
{
    // The class name fills both places of %1. The texts go in without XML escaping, so these three
    // fields must not contain characters such as & or <.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/>"
                          "<customwidgets><customwidget><class>%1</class><extends>%3</extends>"
                          "</customwidget></customwidgets></ui>")
        .arg(name(), QLatin1String(m_control.objectName), QLatin1String(m_control.baseClass));
}

// Creates only the descriptions; no control is built until Designer calls createWidget().
ControlsPlugin::ControlsPlugin(QObject *parent) : QObject(parent)
{
    // Passing this as parent makes the collection own each ControlPlugin. The list holds plain
    // interface pointers to the same objects and must not be used to delete them.
    for (const ControlPlugin::Control &control : controls)
        m_controls.append(new ControlPlugin(control, this));
}

} // namespace bw
