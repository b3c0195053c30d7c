// The account preview sheet: before switching to another existing account the player sees the
// account on this device and the one the sign-in found side by side and chooses which progress
// to play with. A guest on this device confirms in two steps, after a notice that the guest
// progress stays saved.
//
//   std::optional<EscolhaPrevia> e = co_await mostrarPreviaConta(this, avatar, conta, local, "google");
#pragma once

#include "src/conta_jogo/folhas_conta.hpp"
#include "src/conta_jogo/modelos_conta.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BotaoConta;
class QVariantAnimation;

enum class EscolhaPrevia { usarConta, ficarAqui };

// A card's avatar, made from the summary it shows.
using ConstrutorAvatar = std::function<QWidget*(const ResumoConta&)>;

// The short date of a card: "dd/mm/yyyy" for a language starting with "pt" (lower case), else
// "yyyy/mm/dd"; the fields as parsed, with no conversion to local time.
QString dataCurta(const QDateTime& data, const QString& idioma);

namespace folha_previa {

// One account card of the sheet (a kit panel carrying its element key).
class CartaoPrevia : public PainelVorane {
  Q_OBJECT
public:
  CartaoPrevia(const ContaJogoEscopo::Ambiente& ambiente, QString chave, QString titulo, const ResumoConta& resumo,
               bool destacado, Gx glifo, std::optional<QString> metodo, QWidget* avatar, QWidget* pai = nullptr);

  // The progress rows shown (label, value).
  std::vector<LinhaProgresso> linhas() const { return _linhas; }

private:
  std::vector<LinhaProgresso> _linhas;
};

// The two cards: side by side with the arrow between them, or stacked.
class ParCartoes : public QWidget {
  Q_OBJECT
public:
  ParCartoes(QWidget* local, QWidget* conta, QWidget* seta, QWidget* pai = nullptr);

  // Side by side from this width of the pair on, else stacked.
  void definirLarguraLado(int largura);
  bool ladoALado() const { return ladoEm(width()); }
  bool ladoEm(int largura) const { return largura >= _larguraLado; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();

  QWidget* _local;
  QWidget* _conta;
  QWidget* _seta;
  int _larguraLado = 0;
};

// The sheet's content.
class FolhaPreviaConta : public folhas_conta::MolduraFolha {
  Q_OBJECT
public:
  FolhaPreviaConta(const ContaJogoEscopo::Ambiente& ambiente, ConstrutorAvatar avatar, ResumoConta conta, ResumoConta local,
                   QString metodo, std::function<void(EscolhaPrevia)> fechar, QWidget* pai = nullptr);

  bool confirmando() const { return _confirmando; }
  ParCartoes* cartoes() const { return _par; }
  QWidget* aviso() const { return _aviso; }
  BotaoConta* principal() const { return _principal; }

private:
  void tocouPrincipal();

  ResumoConta _conta;
  ResumoConta _local;
  std::function<void(EscolhaPrevia)> _fechar;
  bool _confirmando = false;
  ParCartoes* _par;
  QWidget* _aviso;
  BotaoConta* _principal;
  QVariantAnimation* _crescer;
};

}  // namespace folha_previa

// Opens the preview sheet; none when it is dismissed.
QCoro::Task<std::optional<EscolhaPrevia>> mostrarPreviaConta(QWidget* contexto, ConstrutorAvatar avatar, ResumoConta conta,
                                                             ResumoConta local, QString metodo);
