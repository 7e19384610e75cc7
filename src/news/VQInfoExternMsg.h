#pragma once
// One article's click count and score as the information server keeps them
// (function 20001 of Action 25002); all three are texts as received.
#include <string>

class VQInfoExternMsg {
public:
    VQInfoExternMsg() = default;
    VQInfoExternMsg(std::string id, std::string clicked, std::string score)
        : m_id(std::move(id)), m_clicked(std::move(clicked)), m_score(std::move(score)) {}

    const std::string& infoExternID() const { return m_id; }
    void setInfoExternID(const std::string& value) { m_id = value; }
    const std::string& infoClicked() const { return m_clicked; }
    void setInfoClicked(const std::string& value) { m_clicked = value; }
    const std::string& infoScore() const { return m_score; }
    void setInfoScore(const std::string& value) { m_score = value; }

private:
    std::string m_id;
    std::string m_clicked;
    std::string m_score;
};
