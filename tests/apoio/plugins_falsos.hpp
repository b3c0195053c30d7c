// Fakes of the platform plugins for the app's tests, and `PluginsFalsos`, which registers one
// of each (with `CofreFalso` as secure storage) and installs its registry while it lives.
//
//   apoio::PluginsFalsos plugins;              // plataforma::obter<...>() now finds the fakes
//   plugins.url->resposta = false;             // the launcher fails
//   plugins.controle->emitir({"0", plataforma::BotaoControle::a, std::nullopt, 1.0});
//   EXPECT_EQ(plugins.url->abertos.size(), 1);
#pragma once

#include "apoio/cofre_falso.hpp"
#include "src/plataforma/arquivos.hpp"
#include "src/plataforma/audio.hpp"
#include "src/plataforma/compartilhar.hpp"
#include "src/plataforma/conectividade.hpp"
#include "src/plataforma/controle.hpp"
#include "src/plataforma/janela.hpp"
#include "src/plataforma/nucleo.hpp"
#include "src/plataforma/ouvintes.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/tela.hpp"
#include "src/plataforma/url.hpp"

#include <coroutine>
#include <map>
#include <memory>
#include <vector>

namespace apoio {

class AudioFalso;
class TocadorFalso;

// A call of a fake player held until the test completes it (`AudioFalso::reter`).
struct ChamadaRetida {
  TocadorFalso* tocador = nullptr;
  QString chamada;
  std::coroutine_handle<> continuar;
  QString falha;  // set by the test: the call fails with this code
};

// A player that plays nothing: it records the calls ("fonte:<path>", "volume:<v>", "retomar",
// "pausar", "parar", ...) and ends its play when the test calls `terminar`. While its plugin
// holds calls, each call (except the position-report switch) waits for the test before it takes
// effect.
class TocadorFalso final : public plataforma::TocadorAudio {
public:
  QStringList chamadas;
  QString fonte;
  double volume = 0;
  bool tocando = false;
  plataforma::ModoFim modo = plataforma::ModoFim::parar;
  // Every call fails with this code (empty: none fails).
  QString falha;

  QCoro::Task<> definirModoFim(plataforma::ModoFim m) override;
  QCoro::Task<> definirContexto(plataforma::ContextoAudio) override;
  QCoro::Task<> definirFonte(QString caminho) override;
  QCoro::Task<> definirVolume(double v) override;
  QCoro::Task<> retomar() override;
  QCoro::Task<> pausar() override;
  QCoro::Task<> parar() override;
  QCoro::Task<> relatoriosDePosicao(bool) override;
  int aoTerminar(std::function<void()> f) override { return _fim.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _fim.remover(id); }

  // The source played to its end (reported only in the `parar` mode, as the platform does).
  void terminar();

  std::weak_ptr<AudioFalso> audio;

private:
  struct Vez {
    TocadorFalso* tocador;
    QString chamada;
    std::shared_ptr<ChamadaRetida> retida;
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const;
  };
  void registrar(const QString& chamada);
  Vez vez(const QString& chamada) { return Vez{this, chamada, nullptr}; }
  plataforma::Ouvintes<> _fim;
};

class AudioFalso final : public plataforma::Audio, public std::enable_shared_from_this<AudioFalso> {
public:
  // Every player made, in order (owned by the app; valid while the app keeps it).
  std::vector<TocadorFalso*> tocadores;
  std::unique_ptr<plataforma::TocadorAudio> criar() override;

  // While true, every player call waits in `retidas` until the test completes it.
  bool reter = false;
  std::vector<std::shared_ptr<ChamadaRetida>> retidas;
  // Completes (or, with `falha`, fails) the held call at index `i`; the caller resumes now.
  void completar(std::size_t i, const QString& falha = {});
  // Completes the held calls first-in first-out, also those they cause, until none is held;
  // gives how many were completed.
  int completarTodas();
  // The held calls as "<player index>:<call>", in order.
  QStringList descreverRetidas() const;
};

class ConectividadeFalsa final : public plataforma::Conectividade {
public:
  std::vector<plataforma::TipoConexao> tipos{plataforma::TipoConexao::wifi};
  bool falhar = false;
  int consultas = 0;
  QCoro::Task<std::vector<plataforma::TipoConexao>> verificar() override;
};

class ArquivosFalsos final : public plataforma::Arquivos {
public:
  // The answer of the next dialogs (none: dismissed).
  std::optional<QString> escolhido;
  bool falhar = false;
  std::vector<std::vector<plataforma::TiposArquivo>> pedidosArquivo;
  std::vector<QSize> pedidosImagem;
  QCoro::Task<std::optional<QString>> abrirArquivo(std::vector<plataforma::TiposArquivo> tipos) override;
  QCoro::Task<std::optional<QString>> escolherImagem(int larguraMaxima, int alturaMaxima) override;
};

class ControleFalso final : public plataforma::Controle {
public:
  int ouvir(plataforma::OuvinteControle o) override;
  void pararDeOuvir(int id) override { _ouvintes.erase(id); }
  std::size_t ouvintes() const { return _ouvintes.size(); }

  void emitir(const plataforma::EventoControle& e);
  void desconectar(const QString& pad);
  void erro(const QString& texto);

private:
  std::map<int, plataforma::OuvinteControle> _ouvintes;
  int _ultimo = 0;
};

class TelaFalsa final : public plataforma::Tela {
public:
  // The primary first; one 1920 x 1080 monitor with a 40-unit task bar by default.
  std::vector<plataforma::Monitor> monitores{
      {QStringLiteral("tela-1"), QStringLiteral("Tela 1"), QSizeF(1920, 1080), QPointF(0, 0), QSizeF(1920, 1040), 1.0}};
  bool falhar = false;
  QCoro::Task<std::vector<plataforma::Monitor>> todas() override;
  QCoro::Task<plataforma::Monitor> principal() override;
  int ouvir(std::function<void(const plataforma::EventoTela&)> f) override { return _ouvintes.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _ouvintes.remover(id); }
  void emitir(const plataforma::EventoTela& e) { _ouvintes.avisar(e); }

private:
  plataforma::Ouvintes<plataforma::EventoTela> _ouvintes;
};

class CompartilharFalso final : public plataforma::Compartilhar {
public:
  struct Pedido {
    QString texto;
    std::optional<QRect> origem;
    std::vector<plataforma::ArquivoCompartilhado> arquivos;
  };
  bool disponivel = true;  // false: fails with "compartilhar_indisponivel", as on the desktop
  std::vector<Pedido> pedidos;
  QCoro::Task<> compartilhar(QString texto, std::optional<QRect> origem,
                             std::vector<plataforma::ArquivoCompartilhado> arquivos) override;
};

// Refuses what the real launcher refuses (`plataforma::linkPermitido`) and records what it
// opens; `resposta` false makes every opening fail.
class LancadorUrlFalso final : public plataforma::LancadorUrl {
public:
  bool resposta = true;
  std::vector<QUrl> abertos;
  std::vector<QUrl> recusados;
  QStringList locais;
  QCoro::Task<bool> abrirNoNavegador(QUrl url) override;
  QCoro::Task<bool> abrirLocal(QString caminho) override;
};

// A window in memory: each change is recorded and announced as the real one does.
class JanelaFalsa final : public plataforma::Janela {
public:
  bool telaCheia = false;
  bool maximizadaAgora = false;
  bool minimizadaAgora = false;
  QRectF limitesAgora{10, 10, 1280, 720};
  QSizeF tamanhoMinimo;
  int inicializacoes = 0;
  int mudancasDeLimites = 0;

  QCoro::Task<> garantirInicializada() override;
  QCoro::Task<bool> emTelaCheia() override;
  QCoro::Task<> definirTelaCheia(bool ligada) override;
  QCoro::Task<bool> maximizada() override;
  QCoro::Task<bool> minimizada() override;
  QCoro::Task<> desmaximizar() override;
  QCoro::Task<QRectF> limites() override;
  QCoro::Task<> definirLimites(QRectF limites, bool animar) override;
  QCoro::Task<> definirTamanhoMinimo(QSizeF tamanho) override;
  int ouvir(std::function<void(plataforma::EventoJanela)> f) override { return _ouvintes.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _ouvintes.remover(id); }
  void emitir(plataforma::EventoJanela e) { _ouvintes.avisar(e); }

private:
  plataforma::Ouvintes<plataforma::EventoJanela> _ouvintes;
};

class NucleoFalso final : public plataforma::Nucleo {
public:
  bool inicializar(QString nome) override;
  QStringList apps() const override { return _apps; }
  void batimento(QString agente) override { batimentos << agente; }
  std::optional<QDate> ultimoBatimento(const QString& agente) const override;
  QStringList batimentos;

private:
  QStringList _apps;
};

// One fake of each plugin in a registry that is installed while this object lives (the one
// installed before comes back afterwards).
class PluginsFalsos {
public:
  PluginsFalsos();
  ~PluginsFalsos();
  PluginsFalsos(const PluginsFalsos&) = delete;
  PluginsFalsos& operator=(const PluginsFalsos&) = delete;

  plataforma::Registro registro;
  std::shared_ptr<AudioFalso> audio = std::make_shared<AudioFalso>();
  std::shared_ptr<ConectividadeFalsa> conectividade = std::make_shared<ConectividadeFalsa>();
  std::shared_ptr<ArquivosFalsos> arquivos = std::make_shared<ArquivosFalsos>();
  std::shared_ptr<NucleoFalso> nucleo = std::make_shared<NucleoFalso>();
  std::shared_ptr<CofreFalso> cofre = std::make_shared<CofreFalso>();
  std::shared_ptr<ControleFalso> controle = std::make_shared<ControleFalso>();
  std::shared_ptr<TelaFalsa> tela = std::make_shared<TelaFalsa>();
  std::shared_ptr<CompartilharFalso> compartilhar = std::make_shared<CompartilharFalso>();
  std::shared_ptr<LancadorUrlFalso> url = std::make_shared<LancadorUrlFalso>();
  std::shared_ptr<JanelaFalsa> janela = std::make_shared<JanelaFalsa>();

private:
  plataforma::Registro* _anterior;
};

}  // namespace apoio
