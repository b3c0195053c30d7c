// The release notes of the game, one entry per app version, from the news document on the game
// server, else the last copy stored on the device, else the copy shipped with the app; and the
// post-update notice that shows, once per update, the entries a player has not seen.
#pragma once

#include "base.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class Preferencias;
class Relogio;
class QWidget;

class Novidades {
public:
  static constexpr char caminhoRemoto[] = "/novidades/vorane/novidades.json";
  static constexpr char chave[] = "vq_novidades";
  static constexpr char chaveVista[] = "vq_novidade_vista";
  static constexpr char asset[] = "assets/novidades/novidades.json";
  static constexpr std::chrono::seconds prazo{8};
  static constexpr int maximoAviso = 3;

  // The store and clock the service uses; until told otherwise the process's app store
  // (`Preferencias::doProcesso`) and the system clock.
  static void instalar(Preferencias& preferencias, const Relogio& relogio);

  // The entries, kept for the rest of the run once a source gave them; never fails.
  static QCoro::Task<std::vector<Json>> carregar();
  // "textos"[lingua], else "textos"["pt"], else an empty map.
  static Json textos(const Json& entrada, const QString& lingua);
  // Records the installed version and, after an update, opens the what's-new panel with the
  // entries between the two versions (at most 3, in list order) unless the screen is gone.
  static QCoro::Task<> avisoSeVersaoNova(QWidget* contexto);
  // The what's-new panel: opens it over `contexto` and completes when it closes. The screens
  // set it at the app's start (`novidades_tela::mostrarAvisoNovidades`); unset, no panel opens.
  static inline std::function<QCoro::Task<>(QWidget* contexto, std::vector<Json> entradas)> mostrarAviso;

  // The map entries of a document's "versoes"; throws for a "versoes" that is not a list.
  static std::vector<Json> _versoes(const Json& doc);
  // Compares the first three dotted parts as integers (others count 0): <0, 0 or >0.
  static int _cmp(const QString& a, const QString& b);
  // The entries newer than `vista` and not newer than `instalada`, in order, at most 3.
  static std::vector<Json> _paraAviso(const std::vector<Json>& entradas, const QString& vista, const QString& instalada);

  // Reads a packaged asset (the app's bundle by default).
  static inline std::function<QCoro::Task<QByteArray>(QString)> lerAsset;
  // The installed app version (the application's version by default).
  static inline std::function<QString()> versaoInstalada;
  // The remote document's address (the game server's host by default).
  static QString enderecoRemoto();

  // Back to a fresh run (tests).
  static void _redefinir();

private:
  static QCoro::Task<std::optional<std::vector<Json>>> _remoto();
  // A copy of the memoised list (co_return moves from what it is given).
  static std::vector<Json> _copiaMemo();
  static Preferencias& _prefs();
  static inline Preferencias* _preferencias = nullptr;
  static inline const Relogio* _relogio = nullptr;
  static inline std::optional<std::vector<Json>> _memo;
};
