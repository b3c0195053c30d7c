// Stand-ins for the platform, content and account services that the program start, the root
// element and the navigation call before those services exist. Each keeps the interface its
// callers use and does the least that is true without the service; the work that builds the
// real service deletes its stand-in here (one line above each says what it stands for).
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/registros.hpp"
// The match entry points (once a stand-in here); the lobby and the navigation include this.
#include "src/partida/entrada_partida.hpp"
// The match art catalogue and the map themes (once stand-ins here); their callers include this.
#include "src/partida/arte_partida.hpp"
#include "src/partida/temas_mapa.hpp"
// The reports assistant's client, records, checks and texts (once stand-ins here).
#include "tavrel/api.hpp"
#include "tavrel/i18n_central.hpp"
#include "tavrel/imagem.hpp"
#include "tavrel/midia_video.hpp"
#include "tavrel/modelos.hpp"
#include "tavrel/textos.hpp"
// The account package's texts, summary, theme and link reminder (once stand-ins here).
#include "src/conta_jogo/lembrete_vincular.hpp"
#include "src/conta_jogo/modelos_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"

#include <QByteArray>
#include <QColor>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

struct ArenaDef;
class Mapa;
class Api;
class RotaPagina;
class Jogo;
class QIODevice;

// The desktop window service and the updater (once stand-ins here); the program start and the
// root include this.
#include "src/servicos/atualizador.hpp"
#include "src/servicos/janela_desktop.hpp"



// The reports assistant's panel and its kit's elements (once stand-ins here); the assistant's
// entry point and the attachment chooser include this.
#include "tavrel/chat.hpp"
#include "ui/kit/tavrel.hpp"

// The updates panel (once a stand-in here); its callers include this.
#include "src/widgets/painel_atualizacoes.hpp"

// ---- What the stand-ins of the lobby's neighbours record ----
namespace provisorios {
// The calls the recording stand-ins received, in order, as "namespace::function" (tests read
// and clear it).
QStringList& chamadas();
// Names of the notice stand-ins that have something to show now: such a call opens a
// placeholder page named after it and completes when that page closes.
QSet<QString>& pendentes();
// Records `nome`; when it is pending and `contexto` has a navigator, shows its placeholder page
// until it closes. True when the page was shown.
QCoro::Task<bool> mostrarSePendente(QWidget* contexto, QString nome);
}  // namespace provisorios

class Preferencias;




