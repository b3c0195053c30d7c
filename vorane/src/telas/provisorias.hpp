// Stand-ins for the screens and page layers of later work that the root element and the
// navigation open. Each has the constructor of the real screen, keeps its arguments for the
// code that opens it, and shows only its title; the work that builds the real screen deletes
// its stand-in here. One line above each says what it stands for.
#pragma once

#include "dados/herois.hpp"
#include "src/estado/jogo.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/registros.hpp"
#include "src/servicos/provisorios.hpp"
#include "src/arte/arte_elementos.hpp"
// The party invitations and presence (once stand-ins here); their callers include this.
#include "src/widgets/convite_grupo.hpp"
// The release-notes panel and screen (once stand-ins here).
#include "src/telas/novidades_tela.hpp"
// The mail and redeem-code screens (once stand-ins here); the navigation includes this.
#include "src/telas/correio.hpp"
#include "src/telas/resgatar_codigo.hpp"

#include <QString>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// A placeholder screen: its title on the kit's background.
class TelaProvisoria : public QWidget {
  Q_OBJECT

public:
  explicit TelaProvisoria(QString titulo, QWidget* pai = nullptr);
  const QString& titulo() const { return _titulo; }

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  QString _titulo;
};

// ---- Homes of the root ----

// The sign-in, conduct and blocked-account screens (once stand-ins here); the root includes this.
#include "src/telas/conduta_auto/conduta_auto.hpp"
#include "src/telas/entrada/tela_entrada.hpp"

// ---- Destinations of the navigation ----

// The season screen (once a stand-in here); the navigation includes this.
#include "src/telas/temporada.hpp"

// The shop (once a stand-in here); the navigation includes this.
#include "src/telas/loja/loja.hpp"

// The collection screen (once a stand-in here); the navigation includes this.
#include "src/telas/colecao.hpp"

// The profile (once a stand-in here); the navigation includes this.
#include "src/telas/perfil/perfil.hpp"

// The spectator screen and the replay viewer (once stand-ins here); the navigation includes this.
#include "src/telas/espectador.hpp"
#include "src/telas/replay.hpp"

// The rankings screen (once a stand-in here); the navigation includes this.
#include "src/telas/ranking/tela_ranking.hpp"

// The clubs screen (once a stand-in here); the navigation includes this.
#include "src/telas/clubes/tela_clubes.hpp"

// The chronicles screen (once a stand-in here); the navigation includes this.
#include "src/telas/cronicas.hpp"




// The loadouts screen (once a stand-in here); the navigation includes this.
#include "src/telas/loadouts.hpp"

// The battle pass (once a stand-in here); the navigation includes this.
#include "src/telas/passe.hpp"

// The missions screen (once a stand-in here); the navigation includes this.
#include "src/telas/missoes.hpp"

// The friends screen (once a stand-in here); the navigation includes this.
#include "src/telas/amigos/tela_amigos.hpp"

// The settings screen (once a stand-in here); the navigation includes this.
#include "src/telas/configuracoes/configuracoes.hpp"

// The staff console (once a stand-in here); the navigation includes this.
#include "src/telas/admin/tela_admin.hpp"



// The speaker medallion (once a stand-in here); the controls tutorial includes this.
#include "src/widgets/medalhao_fala.hpp"

// ---- Layers around every page ----

// One child that fills the layer.
class CamadaUnica : public QWidget {
  Q_OBJECT
public:
  explicit CamadaUnica(QWidget* filho, QWidget* pai = nullptr);
  QWidget* filho() const { return _filho; }

private:
  QWidget* _filho;
};

// The account-collection scope and portrait (once stand-ins here); the root and the avatar
// include this.
#include "src/widgets/acervo_perfil.hpp"

// The reports assistant's screenshot boundary (once a stand-in here); the root includes this.
#include "tavrel/captura.hpp"

// ---- Neighbours of the lobby ----

class BotaoVorane;
class Fila;
class FundoArena;
class LobbyState;
class TextoVorane;

// The fair-play notices and the name screen (once stand-ins here); the lobby includes this.
#include "src/telas/jogo_limpo/jogo_limpo.hpp"

// The onboarding guide (once stand-ins here); the lobby includes this.
#include "src/telas/guia/guia.hpp"

// The accept dialog (once a stand-in here); the lobby includes this.
#include "src/widgets/aceitar_partida.hpp"

// The lanes (once stand-ins here); the match room includes this.
#include "src/widgets/rotas.hpp"

// The community link panel (once a stand-in here); the lobby and the settings include this.
#include "src/widgets/comunidade_kelmora.hpp"

// The tactical arena screen (once a stand-in here); the lobby includes this.
#include "src/telas/arena_tatica.hpp"

// The title mark (once a stand-in here); the lobby and the mode headers include this.
#include "src/widgets/marca_zelvancia.hpp"

// ---- Neighbours of the lobby's home page and social column ----

// The shop benefits strip (once a stand-in here); the lobby's home page includes this.
#include "src/widgets/beneficios_loja.hpp"

// The airship offer (once a stand-in here); the lobby's home page includes this.
#include "src/widgets/dirigivel_oferta.hpp"

// The update banner (once a stand-in here); the lobby includes this.
#include "src/widgets/tarja_atualizacao.hpp"

// Stand-in for the store-migration strip (nothing on this platform).
class FaixaMigrarParaPlay final : public QWidget {
  Q_OBJECT
public:
  FaixaMigrarParaPlay(Jogo& jogo, bool compacta, QWidget* pai = nullptr);
  Jogo& jogo;
  const bool compacta;
  QSize sizeHint() const override { return {0, 0}; }
};

// ---- Match ----

class EstadoCliente;
class NotificadorBase;

// ---- Neighbours of hero select ----

// The role icon (once a stand-in here); hero select includes this.
#include "src/widgets/icone_papel.hpp"

// ---- Neighbours of the end scoreboard ----

class Textos;
// The reward names and icons (once stand-ins here).
#include "src/widgets/recompensas.hpp"


// The match room (once a stand-in here); the navigation includes this.
#include "src/telas/sala_partida.hpp"

// The party screen (once a stand-in here); the navigation includes this.
#include "src/telas/grupo.hpp"
// The custom room (once a stand-in here); the navigation includes this.
#include "src/telas/sala.hpp"

