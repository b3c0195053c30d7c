// The download run (queue session, parallel workers, ranged resume, SHA-256 of every blob), its
// completion, the verification of the blobs on disk and the repair.
#include "src/pacotes/conteudo_baixavel.hpp"

#include "src/config.hpp"
#include "src/pacotes/erros.hpp"
#include "src/pacotes/sha256.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <deque>

namespace {

using namespace std::chrono_literals;

constexpr int maximoDeShasPorPedido = 4000;

// A number of the session answer, truncated and limited to [minimo, maximo]; `padrao` when
// absent. Any other type is an error of the answer.
qint64 numeroLimitado(const Json& corpo, const char* chave, qint64 padrao, qint64 minimo, qint64 maximo) {
  const auto it = corpo.find(chave);
  if (it == corpo.end() || it->is_null()) return padrao;
  if (!it->is_number()) throw ErroDeFormato(QStringLiteral("sessao: tipo inválido em ") + QLatin1String(chave));
  const double v = std::trunc(it->get<double>());
  return static_cast<qint64>(std::clamp(v, static_cast<double>(minimo), static_cast<double>(maximo)));
}

// A count of the session answer (queue position, seconds to wait), truncated; none when absent
// or outside 0..2^31-1.
std::optional<qint64> contagem(const Json& corpo, const char* chave) {
  const auto it = corpo.find(chave);
  if (it == corpo.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) throw ErroDeFormato(QStringLiteral("sessao: tipo inválido em ") + QLatin1String(chave));
  const double v = std::trunc(it->get<double>());
  if (!(v >= 0 && v <= 2147483647.0)) return std::nullopt;
  return static_cast<qint64>(v);
}

QString textoDoDownload(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

}  // namespace

struct ConteudoBaixavel::Ciclo {
  QHash<QString, qint64> faltam;     // SHA-256 -> size
  QHash<QString, QString> enderecos; // SHA-256 -> address given by the server
  std::deque<QString> fila;          // still to fetch, first in first out
  std::exception_ptr erro;           // the last error recorded by a worker
  bool vencido = false;              // the session expired
};

// The run

QCoro::Task<> ConteudoBaixavel::_laco() {
  std::vector<std::pair<QString, qint64>> faltam = _faltam();
  _bytesTotal = _atual->tamanho();
  _blobsTotal = static_cast<int>(_atual->blobs().size());
  _blobsFeitos = _blobsTotal - static_cast<int>(faltam.size());
  qint64 feitos = _bytesTotal;
  for (const auto& [sha, tamanho] : faltam) {
    feitos -= tamanho;
    const QFileInfo parcial(QDir(_blobs()).filePath(sha + QStringLiteral(".parte")));
    if (parcial.exists()) feitos += parcial.size();
  }
  _bytesFeitos = feitos;
  int ciclosComErro = 0;

  for (;;) {
    if (faltam.empty()) {
      _concluir();
      co_return;
    }
    if (_parar) throw Pausado{};

    Json pedido = Json::object();
    if (_bilhete) pedido["ticket"] = _bilhete->toStdString();
    Json shas = Json::array();
    for (size_t i = 0; i < faltam.size() && i < static_cast<size_t>(maximoDeShasPorPedido); ++i)
      shas.push_back(faltam[i].first.toStdString());
    pedido["shas"] = std::move(shas);
    const Resposta r = co_await _pedir(QByteArrayLiteral("POST"), QStringLiteral("sessao"), {}, pedido);
    if (r.status != 200 && r.status != 503) throw ErroHttp(QStringLiteral("sessao ") + QString::number(r.status));

    const std::string texto = r.corpo.toStdString();
    const Json corpo = Json::parse(texto, nullptr, false);
    if (corpo.is_discarded() || !corpo.is_object()) throw ErroDeFormato(QStringLiteral("sessao: resposta não é um objeto"));
    if (const auto t = corpo.find("ticket"); t != corpo.end() && !t->is_null()) {
      if (!t->is_string()) throw ErroDeFormato(QStringLiteral("sessao: tipo inválido em ticket"));
      _bilhete = QString::fromStdString(t->get<std::string>());
    }
    const auto estado = corpo.find("estado");
    if (estado != corpo.end() && !estado->is_null() && !estado->is_string())
      throw ErroDeFormato(QStringLiteral("sessao: tipo inválido em estado"));
    const bool ativo = estado != corpo.end() && estado->is_string() && estado->get<std::string>() == "ativo";
    const qint64 perguntarEm = numeroLimitado(corpo, "perguntar_em_s", 3, 1, 30);

    if (!ativo) {
      _lugarNaFila = contagem(corpo, "posicao");
      _esperaNaFila = contagem(corpo, "espera_s");
      _definir(FaseDoConteudo::naFila);
      for (qint64 i = 0; i < 4 * perguntarEm; ++i) {
        if (_parar) throw Pausado{};
        co_await _esperar(250ms);
      }
      if (_parar) throw Pausado{};
      continue;
    }

    _lugarNaFila.reset();
    _definir(FaseDoConteudo::baixando);
    const auto urls = corpo.find("urls");
    if (urls == corpo.end() || !urls->is_object()) throw ErroDeFormato(QStringLiteral("sessao: tipo inválido em urls"));
    const int conexoes = static_cast<int>(numeroLimitado(corpo, "conexoes", 3, 1, 6));

    auto ciclo = std::make_shared<Ciclo>();
    for (const auto& [sha, tamanho] : faltam) ciclo->faltam.insert(sha, tamanho);
    const QUrl base(_base);
    for (const auto& [sha, valor] : urls->items()) {
      const QString endereco = textoDoDownload(valor);
      // Blobs come only over https (plain http only from loopback, for tests).
      if (!Config::enderecoAceito(base.resolved(QUrl(endereco)).toString())) {
        qWarning().noquote() << "conteudo: endereço de blob recusado";
        continue;
      }
      ciclo->enderecos.insert(QString::fromStdString(sha), endereco);
    }
    for (const auto& [sha, tamanho] : faltam)
      if (ciclo->enderecos.contains(sha)) ciclo->fila.push_back(sha);

    if (ciclo->fila.empty()) {
      // Nothing granted: ask again after the interval the server gives, not at once.
      for (qint64 i = 0; i < 4 * perguntarEm; ++i) {
        if (_parar) throw Pausado{};
        co_await _esperar(250ms);
      }
      if (_parar) throw Pausado{};
      faltam = _faltam();
      continue;
    }

    _timerVelocidade.stop();
    _relogio.iniciar(_timerVelocidade, 500ms);
    std::vector<QCoro::Task<>> trabalhadores;
    trabalhadores.reserve(static_cast<size_t>(conexoes));
    for (int i = 0; i < conexoes; ++i) trabalhadores.push_back(_trabalhador(ciclo));
    for (auto& t : trabalhadores) co_await t;

    if (_parar) throw Pausado{};
    if (ciclo->erro) {
      if (ciclosComErro >= 2) std::rethrow_exception(ciclo->erro);
      ++ciclosComErro;
    } else {
      ciclosComErro = 0;
    }
    faltam = _faltam();
    _mudouConteudo();
  }
}

QCoro::Task<> ConteudoBaixavel::_trabalhador(std::shared_ptr<Ciclo> ciclo) {
  // Every failure stays inside the worker: the run reads the cycle's error slot.
  for (;;) {
    if (ciclo->fila.empty() || ciclo->vencido || _parar) co_return;
    const QString sha = ciclo->fila.front();
    ciclo->fila.pop_front();
    int tentativas = 0;
    for (;;) {
      std::chrono::milliseconds espera{0};
      try {
        co_await _baixarUm(sha, ciclo->faltam.value(sha), ciclo->enderecos.value(sha));
        ++_blobsFeitos;
        break;
      } catch (const SessaoVencida&) {
        ciclo->vencido = true;
        ciclo->fila.push_front(sha);
        co_return;
      } catch (const Ocupado&) {
        espera = 800ms;
      } catch (const Pausado&) {
        co_return;
      } catch (...) {
        if (_parar) co_return;
        if (++tentativas >= 3) {
          ciclo->erro = std::current_exception();
          co_return;
        }
        espera = std::chrono::seconds{1 << tentativas};
      }
      co_await _esperar(espera);
      if (_parar) co_return;
    }
  }
}

QCoro::Task<> ConteudoBaixavel::_baixarUm(QString sha, qint64 tamanho, QString endereco) {
  const QString caminhoParcial = QDir(_blobs()).filePath(sha + QStringLiteral(".parte"));
  const QFileInfo info(caminhoParcial);
  qint64 tenho = info.exists() ? info.size() : 0;
  if (tenho >= tamanho) {
    // As large as the blob (or larger) and still not renamed: it cannot be right.
    QFile::remove(caminhoParcial);
    _bytesFeitos -= tenho;
    tenho = 0;
  }

  const std::unique_ptr<ClienteHttp> cliente = _criarCliente();
  struct Fechar {
    ClienteHttp& c;
    ~Fechar() { c.fechar(); }
  } fechar{*cliente};
  cliente->definirTempoDeConexao(12s);
  ClienteHttp::Cabecalhos cabecalhos;
  if (tenho > 0) cabecalhos.emplace_back("range", "bytes=" + QByteArray::number(tenho) + '-');
  QNetworkReply* r = cliente->abrirGet(QUrl(_base).resolved(QUrl(endereco)), cabecalhos);

  if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::cabecalhos, 25s, _relogio))
    throw ErroDeConexao(QStringLiteral("blob: sem resposta"));
  const int status = statusDaResposta(*r);
  if (status == 0) throw ErroDeConexao(QStringLiteral("blob: ") + r->errorString());

  if (status == 200 || status == 206) {
    if (status == 200 && tenho > 0) {
      // The server ignored the range and sends the whole file.
      _bytesFeitos -= tenho;
      tenho = 0;
    }
    sha256::Resumo hash;
    // The part already on disk is hashed again from the file, not downloaded again.
    if (tenho > 0 && !hash.adicionarArquivo(caminhoParcial, tenho))
      throw ErroDePacotes(QStringLiteral("blob: parte ilegível"));
    {
      QFile arquivo(caminhoParcial);
      // Unbuffered: every chunk is on disk as soon as it arrived, ready to be resumed.
      const auto modo = QIODevice::WriteOnly | QIODevice::Unbuffered | (tenho > 0 ? QIODevice::Append : QIODevice::Truncate);
      if (!arquivo.open(modo))
        throw ErroDePacotes(QStringLiteral("blob: não consegui gravar"));
      for (;;) {
        const QByteArray bloco = r->isOpen() ? r->readAll() : QByteArray();
        if (!bloco.isEmpty()) {
          if (arquivo.write(bloco) != bloco.size()) throw ErroDePacotes(QStringLiteral("blob: não consegui gravar"));
          hash.adicionar(bloco);
          _bytesFeitos += bloco.size();
          _bytesJanela += bloco.size();
          const qint64 agora = _relogio.agoraMs();
          if (agora - _ultimoAviso >= 200) {
            _ultimoAviso = agora;
            emit mudou();
          }
          if (_parar) throw Pausado{};
        }
        // A finished reply gets no more data; one closed by an abort may still report buffered
        // bytes it will never hand out, so an empty read after the end also ends the loop.
        if (r->isFinished() && (bloco.isEmpty() || r->bytesAvailable() == 0)) break;
        if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::dados, 30s, _relogio))
          throw ErroDeConexao(QStringLiteral("blob: parado"));
      }
      if (!arquivo.flush()) throw ErroDePacotes(QStringLiteral("blob: não consegui gravar"));
    }
    if (falhaDeTransporte(*r)) throw ErroDeConexao(QStringLiteral("blob: ") + r->errorString());

    if (QString::fromLatin1(hash.hex()) == sha) {
      const QString destino = QDir(_blobs()).filePath(sha);
      QFile::remove(destino);
      if (!QFile::rename(caminhoParcial, destino)) throw ErroDePacotes(QStringLiteral("blob: não consegui renomear"));
      _presentes.insert(sha);
      _conferidos.insert(sha);
      co_return;
    }
    _bytesFeitos -= QFileInfo(caminhoParcial).size();
    QFile::remove(caminhoParcial);
    throw HashErrado{};
  }
  if (status == 403 || status == 409 || status == 410) throw SessaoVencida{};
  if (status == 416) {
    QFile::remove(caminhoParcial);
    _bytesFeitos -= tenho;
    throw ErroHttp(QStringLiteral("416"));
  }
  if (status == 429) throw Ocupado{};
  throw ErroHttp(QStringLiteral("blob ") + QString::number(status));
}

// Completion and speed

void ConteudoBaixavel::_concluir() {
  if (!_atual || !_faltam().empty()) return;
  _anterior = _atual;
  _gravar(QStringLiteral("anterior.json"), _atual->texto());
  const QSet<QString> presentes = _presentes;
  for (const QString& sha : presentes) {
    if (_atual->temBlob(sha)) continue;
    QFile::remove(QDir(_blobs()).filePath(sha));
    _presentes.remove(sha);
  }
  _bytesFeitos = _bytesTotal;
  _definir(FaseDoConteudo::pronto);
  _mudouConteudo();
  const Json prefs = _lerPrefs();
  const auto conferido = prefs.find("conferido");
  if (conferido == prefs.end() || !conferido->is_string() || textoDoDownload(*conferido) != _atual->versao()) {
    auto t = _conferirSozinho();
  }
}

void ConteudoBaixavel::_medirVelocidade() {
  const double amostra = static_cast<double>(_bytesJanela) * 2;
  _bytesJanela = 0;
  _velocidade = _velocidade == 0 ? amostra : 0.7 * _velocidade + 0.3 * amostra;
  if (!_baixando) _timerVelocidade.stop();
}

// Verification

QCoro::Task<RelatorioDeArquivos> ConteudoBaixavel::verificarArquivos() {
  if (!_atual || !_pasta) co_return RelatorioDeArquivos{};
  if (_baixando) co_return RelatorioDeArquivos{0, {}, static_cast<int>(_faltam().size())};
  const EmCurso emCurso(*this);
  _definir(FaseDoConteudo::conferindo);
  const auto atual = _atual;

  QStringList lista;
  for (const auto& [sha, tamanho] : atual->blobs())
    if (_presentes.contains(sha)) lista.push_back(sha);
  const QStringList ruins = co_await _hashesRuins(lista);
  const QSet<QString> ruim(ruins.cbegin(), ruins.cend());
  for (const QString& sha : ruins) _arquivoRuim(sha);
  for (const QString& sha : lista)
    if (!ruim.contains(sha)) _conferidos.insert(sha);
  int faltantes = 0;
  for (const auto& [sha, tamanho] : atual->blobs())
    if (!_presentes.contains(sha) && !ruim.contains(sha)) ++faltantes;
  if (ruins.isEmpty() && faltantes == 0) _gravarPref("conferido", atual->versao().toStdString());
  // A run started meanwhile keeps its own phase.
  if (!_baixando) _definir(_faltam().empty() ? FaseDoConteudo::pronto : FaseDoConteudo::pendente);
  co_return RelatorioDeArquivos{static_cast<int>(lista.size() - ruins.size()), ruins, faltantes};
}

QCoro::Task<> ConteudoBaixavel::_conferirSozinho() {
  const RelatorioDeArquivos relatorio = co_await verificarArquivos();
  if (relatorio.comProblema() > 0) co_await baixar({.automatico = true});
}

void ConteudoBaixavel::_arquivoRuim(const QString& sha) {
  _presentes.remove(sha);
  _conferidos.remove(sha);
  QFile::remove(QDir(_blobs()).filePath(sha));
  _mudouConteudo();
}

QCoro::Task<QStringList> ConteudoBaixavel::_hashesRuins(QStringList lista) {
  if (lista.isEmpty() || !_pasta) co_return QStringList{};
  lista.prepend(_blobs());
  co_return co_await QtConcurrent::run(&ConteudoBaixavel::_ruinsEmLista, std::move(lista));
}

QStringList ConteudoBaixavel::_ruinsEmLista(QStringList lista) {
  if (lista.isEmpty()) return {};
  const QString pasta = lista.takeFirst();
  return _ruinsEm(pasta, lista);
}

QStringList ConteudoBaixavel::_ruinsEm(const QString& pasta, const QStringList& nomes) {
  return sha256::ruins(pasta, nomes);
}

// Repair

QCoro::Task<> ConteudoBaixavel::reparar() {
  co_await procurar(false);
  co_await baixar({.aceitarDadosMoveis = true});
}

QCoro::Task<> ConteudoBaixavel::limparEBaixarTudo() {
  pausar();
  while (_baixando) co_await _esperar(100ms);
  if (_pasta) {
    QDir blobs(_blobs());
    if (blobs.exists()) {
      blobs.removeRecursively();
      QDir().mkpath(_blobs());
    }
  }
  _presentes.clear();
  _conferidos.clear();
  _mudouConteudo();
  _gravarPref("conferido", nullptr);
  // Downloading everything again is the player's own resume: no pause of theirs stays set.
  _liberarPausa();
  co_await reparar();
}
