/*
 * Builds the main window's widgets and manages the window from creation to close. The constructor
 * runs the four builders, stacks their results top to bottom with the splitter row taking all
 * extra height, then calls FormCreate, which loads the reference glyphs, starts the background
 * preparation and shows empty pages. FormClose, reached from closeEvent and from the destructor,
 * stops any batch or analysis and waits for that preparation before the glyphs go. A close that
 * arrives while a command holds an AtWork is ignored and sent again through closeIfAsked once the
 * last command ends.
 */
#include "app/MoneyForm.h"

#include "app/DemoSettings.h"
#include "app/FolderFilePanel.h"
#include "app/KvindoDemo.h"
#include "app/MessageBoxes.h"
#include "app/ScannerKit.h"
#include "app/StatusTexts.h"
#include "app/UiFonts.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/DragPanel.h"
#include "app/widgets/GradBtn.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/JetButton.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "engine/AnalyzeNote.h"
#include "engine/RefinedReading.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace kvindo::app {
namespace {

// Sizes in pixels as the window opens; buildPanels shares ClientWidth and ClientHeight among the
// splitters from these.
constexpr int ClientWidth = 772;
constexpr int ClientHeight = 588;
constexpr int LeftPanelWidth = 233;
constexpr int ReportPanelWidth = 388;
constexpr int ResultsHeight = 185;
constexpr int CentreMinimumWidth = 230;

// The box's layout reparents the content into the box; the caller places the box itself.
QGroupBox* groupBoxAround(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

// Filling must be switched on too, or a child widget does not paint the palette's Window colour.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// Members are set in declaration order, so the reporter exists before the scanner; the scanner's
// lambda calls m_failureReporter at the moment it reports, so a later setFailureReporter also
// reaches the scanner's failures.
TMoneyForm::TMoneyForm(TProgressForm* progress, QString programPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_progress(progress),
      m_programPath(std::move(programPath)),
      m_failureReporter([this](const QString& message) { showFailureBox(this, message); }),
      m_scanner(std::make_unique<ScannerKit>([this](const QString& message) { m_failureReporter(message); })),
      m_secondReader(std::make_unique<SecondReader>())
{
    setObjectName(QStringLiteral("MoneyForm"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setFont(uiFont());
    setBackground(this, QColor(233, 233, 233));
    resize(ClientWidth, ClientHeight);
    // The captioned boxes: a thin rounded frame with the caption on its top
    // edge.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid rgb(176, 176, 190); border-radius: 3px;"
                                 " margin-top: 7px; padding-top: 4px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));

    // Each builder creates the widget that the addWidget lines below use, so they must run first;
    // only the splitter row, with stretch 1, grows with the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTopBar();
    buildCommandBar();
    buildPanels();
    buildBottomBar();
    layout->addWidget(acDragPanel1);
    layout->addWidget(cxGroupBox1);
    layout->addWidget(cxSplitter2, 1);
    layout->addWidget(acDragPanel2);

    // Runs after the layout exists, since it fills the viewers and collapses cxSplitter3.
    FormCreate();
}

TMoneyForm::~TMoneyForm()
{
    // closeEvent may already have run FormClose; a second run finds no analysis, waits on a
    // finished future and resets an empty optional.
    FormClose();
}

void TMoneyForm::buildTopBar()
{
    acDragPanel1 = new DragPanel(QColor(163, 163, 202), Qt::white, DragPanel::Bevel::Raised);
    acDragPanel1->setObjectName(QStringLiteral("acDragPanel1"));
    // This 28, the command bar's 41 and the bottom bar's 24 are the heights buildPanels subtracts
    // from ClientHeight.
    acDragPanel1->setFixedHeight(28);

    const QImage gray(QStringLiteral(":/artwork/glassball-gray.png"));
    const QImage blue(QStringLiteral(":/artwork/glassball-blue.png"));
    JetButton3 = new JetButton(gray, QStringLiteral("A"), scriptButtonFont(), Qt::white);
    JetButton3->setObjectName(QStringLiteral("JetButton3"));
    JetButton3->setToolTip(QStringLiteral("О программе"));
    acLabel1 = new QLabel(QStringLiteral("Kvindo Demo v"));
    acLabel1->setObjectName(QStringLiteral("acLabel1"));
    acLabel1->setAttribute(Qt::WA_TranslucentBackground);
    // The minimise button's caption reads as the usual minimise bar.
    JetButton1 = new JetButton(blue, QStringLiteral("_"), symbolButtonFont(), Qt::yellow);
    JetButton1->setObjectName(QStringLiteral("JetButton1"));
    JetButton1->setToolTip(QStringLiteral("Свернуть"));
    JetButton2 = new JetButton(blue, QStringLiteral("X"), symbolButtonFont(), Qt::yellow);
    JetButton2->setObjectName(QStringLiteral("JetButton2"));
    JetButton2->setToolTip(QStringLiteral("Выход"));

    auto* bar = new QHBoxLayout(acDragPanel1);
    bar->setContentsMargins(2, 1, 5, 2);
    bar->setSpacing(0);
    bar->addWidget(JetButton3);
    bar->addSpacing(13);
    bar->addWidget(acLabel1);
    bar->addStretch(1);
    bar->addWidget(JetButton1);
    bar->addSpacing(3);
    bar->addWidget(JetButton2);

    connect(JetButton3, &JetButton::clicked, this, &TMoneyForm::JetButton3Click);
    connect(JetButton1, &JetButton::clicked, this, &TMoneyForm::JetButton1Click);
    connect(JetButton2, &JetButton::clicked, this, &TMoneyForm::ExitClick);
}

void TMoneyForm::buildCommandBar()
{
    cxGroupBox1 = new QFrame;
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    cxGroupBox1->setFrameShape(QFrame::StyledPanel);
    cxGroupBox1->setFixedHeight(41);

    // The command bar has no layout: each button is reparented into it and set at an absolute x,
    // at y 10 and 25 pixels high; returning the button lets one line create, place and store it.
    const auto place = [this](GradBtn* button, const char* name, int left, int width) {
        button->setParent(cxGroupBox1);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 10, width, 25);
        return button;
    };
    GradBtn2 = place(new GradBtn(QStringLiteral("Обработать файл")), "GradBtn2", 4, 119);
    GradBtn3 = place(new GradBtn(QStringLiteral("Обработать каталог")), "GradBtn3", 123, 126);
    // Blank and disabled, it spans x 250 to 377, under cbReanme at x 256; GradBtn4 spans 504 to
    // 646 under cbRefine at 510.
    GradBtn6 = place(new GradBtn(QString()), "GradBtn6", 250, 127);
    GradBtn6->setEnabled(false);
    cbReanme = new QCheckBox(QStringLiteral("Переименовывать"), cxGroupBox1);
    cbReanme->setObjectName(QStringLiteral("cbReanme"));
    cbReanme->setGeometry(256, 16, 121, 17);
    setBackground(cbReanme, QColor(224, 237, 224));
    GradBtn1 = place(new GradBtn(QStringLiteral("Обработать скан")), "GradBtn1", 376, 128);
    GradBtn4 = place(new GradBtn(QString()), "GradBtn4", 504, 142);
    GradBtn4->setEnabled(false);
    cbRefine = new QCheckBox(QStringLiteral("Уточнённое чтение"), cxGroupBox1);
    cbRefine->setObjectName(QStringLiteral("cbRefine"));
    cbRefine->setGeometry(510, 16, 134, 17);
    cbRefine->setToolTip(QStringLiteral("Показывать номер, прочитанный уточнённым чтением"));
    setBackground(cbRefine, QColor(224, 237, 224));
    // The saved choice is read once here and written again on every toggle.
    cbRefine->setChecked(refinedReadingSetting());
    connect(cbRefine, &QCheckBox::toggled, this, [](bool on) { keepRefinedReadingSetting(on); });
    GradBtn5 = place(new GradBtn(QStringLiteral("Справка")), "GradBtn5", 647, 119);
    // The check boxes lie on the disabled buttons that serve as their
    // backdrops.
    cbReanme->raise();
    cbRefine->raise();

    // Tab runs scanner, file, folder, help, then the two check boxes, not in the buttons'
    // left-to-right order.
    setTabOrder(GradBtn1, GradBtn2);
    setTabOrder(GradBtn2, GradBtn3);
    setTabOrder(GradBtn3, GradBtn5);
    setTabOrder(GradBtn5, cbReanme);
    setTabOrder(cbReanme, cbRefine);

    connect(GradBtn2, &GradBtn::clicked, this, &TMoneyForm::GradBtn2Click);
    connect(GradBtn3, &GradBtn::clicked, this, &TMoneyForm::GradBtn3Click);
    connect(GradBtn1, &GradBtn::clicked, this, &TMoneyForm::GradBtn1Click);
    connect(GradBtn5, &GradBtn::clicked, this, &TMoneyForm::HelpClick);
}

void TMoneyForm::buildBottomBar()
{
    acDragPanel2 = new DragPanel(Qt::white, Qt::gray, DragPanel::Bevel::Lowered);
    acDragPanel2->setObjectName(QStringLiteral("acDragPanel2"));
    acDragPanel2->setFixedHeight(24);
    // Built from the data and size, so the text needs no terminating null.
    acLabel3 = new QLabel(QString::fromUtf8(IdleStatus.data(), static_cast<qsizetype>(IdleStatus.size())));
    acLabel3->setObjectName(QStringLiteral("acLabel3"));
    acLabel3->setAttribute(Qt::WA_TranslucentBackground);
    acLabel3->setMinimumWidth(200);
    acLabel2 = new QLabel(QStringLiteral("© 2026 Kvindo Demo"));
    acLabel2->setObjectName(QStringLiteral("acLabel2"));
    acLabel2->setAttribute(Qt::WA_TranslucentBackground);
    acLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = acLabel2->palette();
    palette.setColor(QPalette::WindowText, QColor(110, 110, 110));
    acLabel2->setPalette(palette);

    auto* bar = new QHBoxLayout(acDragPanel2);
    bar->setContentsMargins(8, 0, 6, 0);
    bar->setSpacing(15);
    bar->addWidget(acLabel3, 1);
    bar->addWidget(acLabel2);
}

void TMoneyForm::buildPanels()
{
    GroupBox1 = new FolderFilePanel;
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    Image1 = new PictureView;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Both viewers get the program path that their pages' resource addresses name.
    acHTMLViewer1 = new HtmlView(m_programPath);
    acHTMLViewer1->setObjectName(QStringLiteral("acHTMLViewer1"));
    acHTMLViewer2 = new HtmlView(m_programPath);
    acHTMLViewer2->setObjectName(QStringLiteral("acHTMLViewer2"));

    cxGroupBox3 = groupBoxAround(QStringLiteral("Изображение"), Image1);
    cxGroupBox3->setObjectName(QStringLiteral("cxGroupBox3"));
    cxGroupBox4 = groupBoxAround(QStringLiteral("Результаты"), acHTMLViewer1);
    cxGroupBox4->setObjectName(QStringLiteral("cxGroupBox4"));
    cxGroupBox2 = groupBoxAround(QStringLiteral("Отчёт"), acHTMLViewer2);
    cxGroupBox2->setObjectName(QStringLiteral("cxGroupBox2"));

    // Nesting: cxSplitter2 holds the folder panel beside cxSplitter3, which holds the centre
    // beside the report, and the centre holds cxSplitter4 with the picture above the results.
    cxSplitter4 = new CollapsibleSplitter(Qt::Vertical, CollapsibleSplitter::Side::Second);
    cxSplitter4->setObjectName(QStringLiteral("cxSplitter4"));
    cxSplitter4->addWidget(cxGroupBox3);
    cxSplitter4->addWidget(cxGroupBox4);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Opening the report panel beside the folder panel leaves the picture
    // and the result table this much room; the report panel gets the rest.
    Panel1->setMinimumWidth(CentreMinimumWidth);
    setBackground(Panel1, QColor(233, 233, 233));
    auto* centre = new QVBoxLayout(Panel1);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(cxSplitter4);

    cxSplitter3 = new CollapsibleSplitter(Qt::Horizontal, CollapsibleSplitter::Side::Second);
    cxSplitter3->setObjectName(QStringLiteral("cxSplitter3"));
    cxSplitter3->addWidget(Panel1);
    cxSplitter3->addWidget(cxGroupBox2);

    cxSplitter2 = new CollapsibleSplitter(Qt::Horizontal, CollapsibleSplitter::Side::First);
    cxSplitter2->setObjectName(QStringLiteral("cxSplitter2"));
    cxSplitter2->addWidget(GroupBox1);
    cxSplitter2->addWidget(cxSplitter3);

    // Sizes as the window opens: the splitters share out what is left.
    const int middleWidth = ClientWidth - LeftPanelWidth - 8;
    // With the constants, middleWidth is 772 - 233 - 8 = 531, the centre gets 531 - 388 - 8 = 135
    // beside a 388 report, and the picture gets 588 - 28 - 41 - 24 - 185 - 8 = 302 above 185 of
    // results.
    cxSplitter2->setSizes({LeftPanelWidth, middleWidth});
    cxSplitter3->setSizes({middleWidth - ReportPanelWidth - 8, ReportPanelWidth});
    cxSplitter4->setSizes({ClientHeight - 28 - 41 - 24 - ResultsHeight - 8, ResultsHeight});

    // A click, a change of the current file and an activation each have their own handler.
    connect(GroupBox1, &FolderFilePanel::listClicked, this, &TMoneyForm::ShellListView1Click);
    connect(GroupBox1, &FolderFilePanel::listChanged, this, &TMoneyForm::ShellListView1Change);
    connect(GroupBox1, &FolderFilePanel::listActivated, this, &TMoneyForm::ShellListView1DblClick);
}

void TMoneyForm::FormCreate()
{
    // The glyphs live in the optional from here until FormClose resets it.
    m_glyphs.emplace();
    // FormClose waits on this future, so the preparation never outlives the window.
    m_readingPrepared = QtConcurrent::run([] {
        PrepareAnalysis();
        PrepareRefinedReading();
    });
    // Both viewers start with the same empty page, built from the program path.
    const QString page = QString::fromStdString(emptyPage(m_programPath.toStdString()));
    acHTMLViewer1->setPage(page);
    acHTMLViewer2->setPage(page);
    // The version is appended to the label's own "Kvindo Demo v".
    acLabel1->setText(acLabel1->text() + QString::fromLatin1(VersionText));
    // The report panel starts collapsed; its 388-pixel width is given to the splitter before it
    // collapses.
    cxSplitter3->setRestoreSize(ReportPanelWidth);
    cxSplitter3->collapse();
}

void TMoneyForm::FormClose()
{
    // A batch or an analysis still running ends before the glyphs it reads
    // with go.
    stopBatch();
    stopAnalysis();
    // The background preparation from FormCreate also ends before the glyphs are released.
    m_readingPrepared.waitForFinished();
    m_glyphs.reset();
}

void TMoneyForm::closeEvent(QCloseEvent* event)
{
    // A close delivered while a command works (from within its status
    // repaint, say) would release the glyphs under it: it waits for the
    // command's end.
    if (m_atWork > 0) {
        // The AtWork whose destructor drops the count to zero calls closeIfAsked, which sends this
        // close again.
        m_closeWaiting = true;
        event->ignore();
        return;
    }
    // However the window is closed (exit button, the window system), the
    // program ends: a batch run is stopped, and no command runs after the
    // glyphs are gone.
    m_closeWaiting = false;
    FormClose();
    event->accept();
    // Emitted only after FormClose has stopped the work and released the glyphs.
    emit exitRequested();
}

// Called when the count of commands at work drops to zero; with no close waiting it does nothing.
void TMoneyForm::closeIfAsked()
{
    // Queued, so that the command that held the close back has returned.
    if (m_closeWaiting)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TMoneyForm::setFailureReporter(std::function<void(const QString&)> reporter)
{
    // The scanner's reports go through this member too, so they also reach the new reporter.
    m_failureReporter = std::move(reporter);
}

void TMoneyForm::setSecondReader(SecondReader::Maker make)
{
    // The previous reader is destroyed here, so no command may still hold the pointer that
    // refinedReader gave it.
    m_secondReader = std::make_unique<SecondReader>(std::move(make));
}

const SecondReader* TMoneyForm::refinedReader() const
{
    // The check box is read on each call, so a command gets the reader or null as the box stands
    // when it asks.
    return cbRefine->isChecked() ? m_secondReader.get() : nullptr;
}

} // namespace kvindo::app
