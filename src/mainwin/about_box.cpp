/*
 * Builds the fixed-size about dialog: a raised panel holds the application's window icon, the
 * program name, the version text and a comment line, with three link buttons beneath them, and an
 * OK button sits centered below the panel. Each link button opens its address with the desktop's
 * default handler and then accepts the dialog, just as OK does.
 */
#include "mainwin/about_box.h"

#include "book/messages.h"
#include "mainwin/web_links.h"
#include "vopa_version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QSize kBoxSize(278, 208);
constexpr int kIconSize = 34;

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("バージョン情報"));
  setFixedSize(kBoxSize);
  setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* icon = new QLabel(panel);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
  auto* product = new QLabel(Msg::ProgramName(), panel);
  product->setObjectName(QStringLiteral("ProductName"));
  Version = new QLabel(QStringLiteral("バージョン: ") + QStringLiteral(VOPA_VERSION_TEXT), panel);
  Version->setObjectName(QStringLiteral("Version"));
  auto* comment = new QLabel(QStringLiteral("黒いかたまりは猫です。"), panel);
  comment->setObjectName(QStringLiteral("Comments"));

  auto* heading = new QGridLayout;
  // The icon spans both rows of column 0, so the product name and the version stack beside it.
  heading->addWidget(icon, 0, 0, 2, 1);
  heading->addWidget(product, 0, 1);
  heading->addWidget(Version, 1, 1);
  // Column 1 takes all spare width, which keeps the icon column at the pixmap's size.
  heading->setColumnStretch(1, 1);
  auto* inside = new QVBoxLayout(panel);
  inside->addLayout(heading);
  inside->addWidget(comment);
  // Each way out of the box opens its address and closes the box.
  const auto addLink = [this, panel, inside](const char* name, const QString& caption, const QString& address) {
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter still reaches the OK button made default below, even while a
    // link button has the focus.
    button->setAutoDefault(false);
    // The address is captured by value, so the handler outlives addLink's argument; with this as
    // context, the connection goes when the dialog does.
    connect(button, &QPushButton::clicked, this, [this, address] {
      QDesktopServices::openUrl(QUrl(address));
      accept();
    });
    inside->addWidget(button);
  };
  addLink("ProductPageBtn", QStringLiteral("製品の最新情報は..."), kProductPage);
  addLink("HelpPageBtn", QStringLiteral("操作方法、Tipsは..."), kHelpPage);
  addLink("MailBtn", QStringLiteral("作者へメール"), kMakerMail);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* column = new QVBoxLayout(this);
  // The panel takes all the height of the fixed box, and OK keeps its own size.
  column->addWidget(panel, 1);
  column->addWidget(ok, 0, Qt::AlignHCenter);
}
