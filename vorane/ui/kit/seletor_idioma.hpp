// The language selector: following the device ("auto") or one of the languages the language
// manager makes available; a choice goes to `Jogo::trocarLingua`, which stores it and switches
// the language. Rebuilt whenever the language manager notifies, and in the language of the place
// it is shown in when that place's language changes.
#pragma once

#include "ui/kit/controles.hpp"

class Jogo;

class SeletorIdioma : public SeletorVorane<QString> {
public:
  explicit SeletorIdioma(Jogo& jogo, QWidget* pai = nullptr);

  // The options as listed: "auto" first, then every available language.
  static std::vector<std::pair<QString, QString>> opcoes(const Jogo& jogo);

protected:
  void changeEvent(QEvent* e) override;

private:
  void reconstruir();

  Jogo& _jogo;
};
